// QILzmaStream: an input stream that decodes xz or lzma-alone data from another stream.
#pragma once

#include <lzma.h>
#include <memory>

#include "El/QStream/qDecodedStream.hpp"

/// Decodes xz data (several concatenated streams decode whole, as xz itself does) or
/// lzma-alone data read from `source`, which it owns. Damaged or truncated data sets `fail`
/// and an error (LSBadFile for corrupt data or a failed check, LSStructure for data that ends
/// early, LSUnsupportedFormat for data that is not xz or lzma, or whose decoding needs more
/// memory than MemoryLimit) once the good bytes before it have been read; a failing source
/// passes its error on. An empty source reads as empty.
class QILzmaStream : public QIDecodedStream
{
public:
  /// Most memory the decoder may take. A header names its dictionary size, so without a limit
  /// a few bytes could ask for gigabytes. The largest standard preset (9, 64 MiB dictionary)
  /// decodes in about 65 MiB; data that needs more is refused as unsupported, with a log line
  /// naming the memory needed and this limit.
  static constexpr uint64_t MemoryLimit = 128u << 20;

  /// Takes ownership of `source` (not null) and sets up liblzma's automatic decoder with
  /// MemoryLimit.
  explicit QILzmaStream(QIStream *source);
  /// Releases the decoder and deletes the source.
  ~QILzmaStream() override;

  /// Reports "Not tested!" and returns a stream over the source's clone that decodes afresh
  /// from where the packed data began, up to this stream's read position.
  QIStream *Clone() const override;

protected:
  int Decode(char *dst, int count) override;
  LSError DecodeError() const override { return _failure; }

private:
  lzma_stream _lzma;                             ///< decoder state
  std::unique_ptr<unsigned char[]> _inputBuffer; ///< 4096 bytes of input
  bool _sourceEnded;                             ///< the source had no more bytes
  bool _anyInput;                                ///< the source gave at least one byte
  bool _finished;                                ///< the data ended (cleanly or not)
  LSError _failure;                              ///< why it ended early, LSOK when it did not
};
