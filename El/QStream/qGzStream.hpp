// QIGzStream: an input stream that decodes gzip data from another stream; gunzip-to-file helpers.
#pragma once

#include <memory>

#include "El/QStream/qStream.hpp"

class GzReader;
class GzStreamInput;

/// Decodes gzip data (one or more members) read from `source`, which it owns. Non-gzip data
/// is passed through unchanged. Damaged data (bad CRC, corrupt data, a header or member that
/// ends early) sets `fail` and an error (LSBadFile, LSStructure, LSUnsupportedFormat) once the
/// good bytes before it have been read; a failing source passes its error on.
/// Sequential reading only: GetDataSize is 0, so every Seek goes to 0, and the decoder never
/// rewinds.
class QIGzStream : public QIStream
{
public:
  /// Takes ownership of `source` (not null) and reads the first member header.
  explicit QIGzStream(QIStream *source);
  /// Deletes the source.
  ~QIGzStream() override;

  /// Decodes up to 65536 bytes into a new buffer of the decoded size: the window at `position`.
  void ReadData(QIStreamBufferPos &out, const QIStreamBufferPos &current, int position) override;
  bool RequestData(IFileRequestCallback *callback, void *context, int priority, int position, int size) override { return true; }
  int GetDataSize() const override { return 0; }
  /// Reports "Not tested!" and returns a stream over the source's clone that decodes afresh
  /// from where the packed data began, up to this stream's read position.
  QIStream *Clone() const override;

private:
  std::unique_ptr<QIStream> _source;      ///< the packed data (owned)
  int _sourceStart;                       ///< where the packed data began in the source
  std::unique_ptr<GzStreamInput> _input;  ///< reads the source for the reader
  std::unique_ptr<GzReader> _reader;      ///< the decoder
  std::unique_ptr<char[]> _scratch;       ///< one window of decoded bytes
};

/// Decodes the whole gzip `source` into a new file (C runtime, mode "wb") in 4096-byte steps.
/// Returns the bytes written; 0 when the file cannot be created; -1 when the data was damaged
/// or a write failed (the file then holds what was written).
int GunzipStreamToFile(QIStream &source, const char *fileName);
/// The same over a memory block; a null block writes nothing and returns 0.
int GunzipMemoryToFile(const void *data, int size, const char *fileName);
