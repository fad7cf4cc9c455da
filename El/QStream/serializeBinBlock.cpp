// SerializeBinStream blocks: raw, LZSS-coded (SSCompress) or LZO1X-packed.
#include "El/QStream/serializeBin.hpp"

#include <lzo/lzo1x.h>
#include <memory>
#include <new>

#include "El/QStream/lzo1xStream.hpp"
#include "El/QStream/qOStream.hpp"
#include "El/QStream/ssCompress.hpp"

namespace
{
/// Worst-case size of LZO1X output for `size` input bytes.
size_t LzoOutputBound(int size)
{
  // For 1024 input bytes the bound is 1024 + 64 + 67 = 1155.
  return static_cast<size_t>(size) + static_cast<size_t>(size) / 16 + 64 + 3;
}
}

void SerializeBinStream::SaveCompressed(const void *data, int size)
{
  if (!_useLzo)
  {
    // Each block gets a new coder, so no coding state is carried from one block to the next.
    std::unique_ptr<SSCompress> coder(new SSCompress);
    coder->EncodeBlock(*_out, data, size);
    return;
  }
  if (lzo_init() != LZO_E_OK)
  {
    _error = ErrorBadData;
    return;
  }
  // The nothrow allocations let a failed allocation end as ErrorBadData instead of throwing.
  std::unique_ptr<unsigned char[]> packed(new (std::nothrow) unsigned char[LzoOutputBound(size)]);
  std::unique_ptr<unsigned char[]> work(new (std::nothrow) unsigned char[LZO1X_999_MEM_COMPRESS]);
  lzo_uint packedSize = 0;
  if (!packed || !work ||
      lzo1x_999_compress(static_cast<const unsigned char *>(data), static_cast<lzo_uint>(size), packed.get(), &packedSize,
                         work.get()) != LZO_E_OK)
  {
    _error = ErrorBadData;
    return;
  }
  // Only the packed bytes are written, with no length, so the loader must know `size`.
  _out->Write(packed.get(), static_cast<int>(packedSize));
}

void SerializeBinStream::LoadCompressed(void *data, int size)
{
  if (!_useLzo)
  {
    std::unique_ptr<SSCompress> decoder(new SSCompress);
    if (!decoder->Decode(data, size, *_in))
    {
      FrameLogError("Error in SerializeBinStream decoding");
      _error = ErrorBadData;
    }
    return;
  }
  // `produced` goes in as the room in `data` and comes back as the decoded count; a short result
  // also counts as failure.
  int produced = size;
  if (lzo_init() != LZO_E_OK || Lzo1xDecompressStream(*_in, static_cast<unsigned char *>(data), produced) != LZO_E_OK ||
      produced != size)
    _error = ErrorBadData;
}

void SerializeBinStream::TransferBlock(void *data, int size, bool compressed)
{
  if (size <= 0) return;
  // Both directions decide from `size` alone, so loader and saver agree. A 1000-byte block is raw
  // even with `compressed` set.
  bool coded = compressed && size >= CompressThreshold;
  if (_in)
  {
    if (coded) LoadCompressed(data, size);
    else _in->Read(data, size);
    return;
  }
  if (coded) SaveCompressed(data, size);
  else WriteBytes(data, size);
}

void SerializeBinStream::SkipBlock(int size, bool compressed)
{
  if (!_in || size <= 0) return;
  // This makes the same raw-or-coded choice as TransferBlock.
  if (!compressed || size < CompressThreshold)
  {
    Skip(size);
    return;
  }
  if (!_useLzo)
  {
    std::unique_ptr<SSCompress> decoder(new SSCompress);
    if (!decoder->Skip(size, *_in))
    {
      FrameLogError("Error in SerializeBinStream decoding");
      _error = ErrorBadData;
    }
    return;
  }
  // An LZO block can only be passed over by decoding it, so it is decoded into scratch memory of
  // `size` bytes and dropped.
  std::unique_ptr<char[]> scratch(new (std::nothrow) char[size]);
  if (!scratch)
  {
    _error = ErrorBadData;
    return;
  }
  LoadCompressed(scratch.get(), size);
}

void SerializeBinStream::SaveBlock(const QOStream &data, bool compressed)
{
  if (!_out) return;
  QIStreamBufferPos held = data.GetData();
  TransferBlock(held.buffer->GetData(), held.size, compressed);
}
