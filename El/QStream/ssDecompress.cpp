// SSCompress decoding: LZSS data back to plain bytes, with the checksum check.
#include "El/QStream/ssCompress.hpp"

#include <cstring>

#include "El/QStream/qOStream.hpp"
#include "Es/Profiler/profiler.hpp"

namespace
{
/// The timed scope of decoding: "ssDec" in the category "other", registered on first use.
const ProfilerCounterHandle &DecodeCounter()
{
  static ProfilerCounterHandle counter(TimingProfiler, "ssDec", "other");
  return counter;
}

/// Where decoded bytes go: a memory block, an output stream, or nowhere.
struct MemorySink
{
  unsigned char *out;
  void Put(unsigned char c) { *out++ = c; }
};

struct StreamSink
{
  QOStream &out;
  void Put(unsigned char c) { out.Put(static_cast<char>(c)); }
};

struct NullSink
{
  void Put(unsigned char) {}
};
}

template <class Sink>
bool SSCompress::DecodeWith(Sink &sink, int plainSize, QIStream &in, bool checkOverflow)
{
  if (plainSize < 1) return true;
  ProfilerScope scope(DecodeCounter(), DecodeCounter().IsEnabled());

  std::memset(_window, ' ', StartPosition);
  std::memset(_window + StartPosition, 0, sizeof(_window) - StartPosition);
  int r = StartPosition;
  unsigned flags = 0; // bit 8 set while flag bits of the current group are left
  uint32_t checksum = 0;
  int left = plainSize;
  while (left > 0)
  {
    flags >>= 1;
    if ((flags & 0x100) == 0)
    {
      int c = in.Get();
      if (c < 0)
      {
        FrameError("LZW: stream read failed");
        return false;
      }
      flags = static_cast<unsigned>(c) | 0xFF00;
    }
    if (flags & 1)
    {
      int c = in.Get();
      if (c < 0)
      {
        FrameError("LZW: stream read failed");
        return false;
      }
      checksum += static_cast<unsigned>(c);
      sink.Put(static_cast<unsigned char>(c));
      _window[r] = static_cast<unsigned char>(c);
      r = (r + 1) & (WindowSize - 1);
      left--;
      continue;
    }
    int b0 = in.Get();
    int b1 = in.Get();
    if (b0 < 0 || b1 < 0)
    {
      FrameError("LZW: stream read failed");
      return false;
    }
    int distance = b0 | ((b1 & 0xF0) << 4);
    int length = (b1 & 0x0F) + Threshold + 1;
    if (checkOverflow && length > left)
    {
      FrameError("LZW overflow");
      return false;
    }
    int from = r - distance;
    for (int k = 0; k < length; k++)
    {
      unsigned char c = _window[(from + k) & (WindowSize - 1)];
      checksum += c;
      sink.Put(c);
      _window[r] = c;
      r = (r + 1) & (WindowSize - 1);
    }
    left -= length;
  }

  unsigned char stored[4];
  if (in.Read(stored, 4) < 4)
  {
    FrameError("LZW: end of stream");
    return false;
  }
  uint32_t expected = static_cast<uint32_t>(stored[0]) | static_cast<uint32_t>(stored[1]) << 8 |
                      static_cast<uint32_t>(stored[2]) << 16 | static_cast<uint32_t>(stored[3]) << 24;
  if (expected != checksum)
  {
    FrameError("Checksum");
    return false;
  }
  return true;
}

bool SSCompress::Decode(void *out, int plainSize, QIStream &in)
{
  MemorySink sink{static_cast<unsigned char *>(out)};
  return DecodeWith(sink, plainSize, in, true);
}

bool SSCompress::DecodeMemory(void *out, int plainSize, const void *in, int inSize)
{
  QIStrStream stream(in, inSize);
  return Decode(out, plainSize, stream);
}

bool SSCompress::DecodeToStream(QOStream &out, int plainSize, QIStream &in)
{
  StreamSink sink{out};
  return DecodeWith(sink, plainSize, in, true);
}

bool SSCompress::Skip(int plainSize, QIStream &in)
{
  // Skipping has no overflow test: a match past the end only adds to the checksum.
  NullSink sink;
  return DecodeWith(sink, plainSize, in, false);
}
