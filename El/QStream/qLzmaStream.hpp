// QILzmaStream: an input stream that decodes xz or lzma-alone data from another stream.
#pragma once

#include <lzma.h>
#include <memory>

#include "El/QStream/qStream.hpp"

/// Decodes xz data (several concatenated streams decode whole, as xz itself does) or
/// lzma-alone data read from `source`, which it owns. Damaged or truncated data sets `fail`
/// and an error (LSBadFile for corrupt data or a failed check, LSStructure for data that ends
/// early, LSUnsupportedFormat for data that is not xz or lzma) once the good bytes before it
/// have been read; a failing source passes its error on. An empty source reads as empty.
/// Sequential reading only (GetDataSize is 0).
class QILzmaStream : public QIStream
{
public:
  /// Takes ownership of `source` (not null) and sets up liblzma's automatic decoder with no
  /// memory limit.
  explicit QILzmaStream(QIStream *source);
  /// Releases the decoder and deletes the source.
  ~QILzmaStream() override;

  /// Decodes up to 65536 bytes into a new buffer of the decoded size: the window at `position`.
  void ReadData(QIStreamBufferPos &out, const QIStreamBufferPos &current, int position) override;
  bool RequestData(IFileRequestCallback *callback, void *context, int priority, int position, int size) override { return true; }
  int GetDataSize() const override { return 0; }
  /// Reports "Not tested!" and returns a stream over the source's clone that decodes afresh
  /// from where the packed data began, up to this stream's read position.
  QIStream *Clone() const override;

private:
  /// Decodes up to `count` bytes; the count produced, 0 at the end or after a failure.
  int Decode(unsigned char *dst, int count);

  std::unique_ptr<QIStream> _source;     ///< the packed data (owned)
  int _sourceStart;                      ///< where the packed data began in the source
  lzma_stream _lzma;                     ///< decoder state
  std::unique_ptr<unsigned char[]> _inputBuffer; ///< 4096 bytes of input
  std::unique_ptr<unsigned char[]> _scratch;     ///< one window of decoded bytes
  bool _sourceEnded;                     ///< the source had no more bytes
  bool _anyInput;                        ///< the source gave at least one byte
  bool _finished;                        ///< the data ended (cleanly or not)
  LSError _failure;                      ///< why it ended early, LSOK when it did not
};
