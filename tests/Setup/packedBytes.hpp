// Test data in the forms the setup program reads: gzip and xz packing in memory (zlib and
// liblzma), and records saved by the serializer.
#pragma once

#include <lzma.h>
#include <zlib.h>

#include <string>

#include "El/QStream/qOStream.hpp"
#include "El/QStream/serializeBin.hpp"

/// The bytes that `transfer` (called with a saving SerializeBinStream) writes.
template <class Transfer>
std::string SavedBytes(Transfer transfer)
{
  QOStrStream out;
  SerializeBinStream f(&out);
  transfer(f);
  QIStreamBufferPos data = out.GetData();
  return std::string(data.Data() ? data.Data() : "", static_cast<size_t>(data.size));
}

/// `bytes` as one gzip member.
inline std::string GzipOf(const std::string &bytes)
{
  z_stream z{};
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, static_cast<uLong>(bytes.size())) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef *>(&out[0]);
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

/// `bytes` as one xz stream (CRC-64 check) packed at `preset` (its dictionary: 256 KiB at 0,
/// 8 MiB at 6).
inline std::string XzOf(const std::string &bytes, uint32_t preset = 6)
{
  std::string out(lzma_stream_buffer_bound(bytes.size()), '\0');
  size_t size = 0;
  lzma_easy_buffer_encode(preset, LZMA_CHECK_CRC64, nullptr, reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(),
    reinterpret_cast<uint8_t *>(&out[0]), &size, out.size());
  out.resize(size);
  return out;
}

/// `count` bytes that do not repeat in short runs (so that packing keeps them large).
inline std::string NoisyBytes(size_t count, unsigned seed = 1)
{
  std::string bytes(count, '\0');
  for (char &c : bytes)
  {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>(seed >> 16);
  }
  return bytes;
}
