// QIGzStream: an input stream that decodes gzip data from another stream; gunzip-to-file helpers.
#pragma once

#include <memory>

#include "El/QStream/qDecodedStream.hpp"

class GzReader;
class DecoderStreamInput;

/// Decodes gzip data (one or more members) read from `source`, which it owns. Non-gzip data
/// is passed through unchanged. Damaged data (bad CRC, corrupt data, a header or member that
/// ends early) sets `fail` and an error (LSBadFile, LSStructure, LSUnsupportedFormat) once the
/// good bytes before it have been read; a failing source passes its error on.
class QIGzStream : public QIDecodedStream
{
public:
  /// Takes ownership of `source` (not null) and reads the first member header.
  explicit QIGzStream(QIStream *source);
  ~QIGzStream() override;

  /// Reports "Not tested!" and returns a stream over the source's clone that decodes afresh
  /// from where the packed data began, up to this stream's read position.
  QIStream *Clone() const override;

protected:
  int Decode(char *dst, int count) override;
  LSError DecodeError() const override;

private:
  std::unique_ptr<DecoderStreamInput> _input; ///< reads the source for the reader
  std::unique_ptr<GzReader> _reader;     ///< the decoder
};

/// Decodes the whole gzip `source` into a new file (C runtime, mode "wb") in 4096-byte steps.
/// Returns the bytes written; 0 when the file cannot be created; -1 when the data was damaged
/// or a write failed (the file then holds what was written).
int GunzipStreamToFile(QIStream &source, const char *fileName);
/// The same over a memory block; a null block writes nothing and returns 0.
int GunzipMemoryToFile(const void *data, int size, const char *fileName);
