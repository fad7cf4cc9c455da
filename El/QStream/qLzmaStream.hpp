// QILzmaStream: an input stream that decodes xz or lzma-alone data from another stream.
#pragma once

#include <cstdint>
#include <memory>

#include "El/QStream/qDecodedStream.hpp"
#include "El/QStream/xzReader.hpp"

/// Decodes xz data (several concatenated streams decode whole, as xz itself does) or
/// lzma-alone data read from `source`, which it owns. Damaged or truncated data sets `fail`
/// and an error (LSBadFile for corrupt data or a failed check, LSStructure for data that ends
/// early, LSUnsupportedFormat for data that is not xz or lzma, or whose decoding needs more
/// memory than MemoryLimit) once the good bytes before it have been read; a failing source
/// passes its error on. An empty source reads as empty.
class QILzmaStream : public QIDecodedStream
{
public:
  /// Most memory the decoder may take (see XzReader::MemoryLimit); data that need more are
  /// refused as unsupported, with a log line naming the memory needed and this limit.
  static constexpr uint64_t MemoryLimit = XzReader::MemoryLimit;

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
  LSError DecodeError() const override;

private:
  std::unique_ptr<DecoderStreamInput> _input; ///< reads the source for the reader
  std::unique_ptr<XzReader> _reader;          ///< the decoder
};
