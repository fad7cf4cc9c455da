// LZO1X decoder over QIStream: the instruction stream of lzo1x with bound checks on every copy.
#include "El/QStream/lzo1xStream.hpp"

#include <lzo/lzoconf.h>

namespace
{
/// LZO1X instruction layout (t is the instruction byte):
///   0..15 at the top of the loop   literal run of t + 3 bytes (t = 0: 15 + extended length)
///   0..15 after a literal run      M1: 3 bytes at distance 1 + 0x800 + (t >> 2) + (next << 2)
///   0..15 after a match            M1: 2 bytes at distance 1 + (t >> 2) + (next << 2)
///   16..31                         M4: (t & 7) + 2 bytes (0: 7 + extended), distance
///                                  0x4000 + ((t & 8) << 11) + (b0 >> 2) + (b1 << 6); distance
///                                  0x4000 exactly ends the stream
///   32..63                         M3: (t & 31) + 2 bytes (0: 31 + extended), distance
///                                  1 + (b0 >> 2) + (b1 << 6)
///   64..255                        M2: (t >> 5) + 1 bytes, distance 1 + ((t >> 2) & 7) + (next << 3)
/// After a match, the low two bits of the byte two before the read position give 0 to 3
/// literals that follow; with 0 the next instruction is read at the top of the loop.
/// An extended length is 255 for each zero byte plus the first non-zero byte.
/// A first byte above 17 starts with a literal run of (byte - 17) bytes.
constexpr int M2MaxOffset = 0x0800;
constexpr int M4Offset = 0x4000;

class Lzo1xStreamDecoder
{
public:
  Lzo1xStreamDecoder(QIStream &in, unsigned char *out, int capacity)
    : _in(in), _out(out), _capacity(capacity > 0 ? capacity : 0), _produced(0), _last{0, 0}, _inputEnded(false),
      _result(LZO_E_OK)
  {
  }

  int Run();
  int Produced() const { return _produced; }

private:
  enum State
  {
    Instruction,     ///< t read at the top of the loop
    FirstLiteralRun, ///< a literal run was copied: the next instruction may be a 3-byte M1
    Match,           ///< t read, a match instruction
    MatchDone,       ///< a match was copied: literals may follow
  };

  /// The next input byte; past the end 0xFF, and the input counts as ended.
  int Next()
  {
    int c = _in.Get();
    if (c < 0)
    {
      _inputEnded = true;
      c = 0xFF;
    }
    _last[1] = _last[0];
    _last[0] = c;
    return c;
  }
  /// An extended length: 255 for each zero byte, plus the first non-zero byte, plus `base`
  /// (past the end of the input the 0xFF that Next answers ends it).
  int64_t ReadLength(int base);
  bool CopyLiterals(int64_t count);
  bool CopyMatch(int64_t distance, int64_t count);
  bool Fail(int result)
  {
    _result = result;
    return false;
  }

  QIStream &_in;
  unsigned char *_out; ///< output block
  int _capacity;       ///< its size
  int _produced;       ///< bytes written so far
  int _last[2];        ///< the last input byte read and the one before it
  bool _inputEnded;    ///< a byte past the end of the input was asked for
  int _result;         ///< LZO_E_OK, or the error that stopped decoding
};

int64_t Lzo1xStreamDecoder::ReadLength(int base)
{
  int64_t length = base;
  int c;
  // The whole length is read even when it already exceeds the output: the bytes after it are
  // the instruction's own, and the copy that follows reports the overrun. The input's size
  // bounds the zero bytes, so the sum cannot overflow.
  while ((c = Next()) == 0) length += 255;
  return length + c;
}

bool Lzo1xStreamDecoder::CopyLiterals(int64_t count)
{
  if (_inputEnded) return Fail(LZO_E_INPUT_OVERRUN);
  if (count > _capacity - _produced) return Fail(LZO_E_OUTPUT_OVERRUN);
  for (int64_t i = 0; i < count; i++) _out[_produced++] = static_cast<unsigned char>(Next());
  if (_inputEnded) return Fail(LZO_E_INPUT_OVERRUN);
  return true;
}

bool Lzo1xStreamDecoder::CopyMatch(int64_t distance, int64_t count)
{
  if (_inputEnded) return Fail(LZO_E_INPUT_OVERRUN);
  if (distance > _produced) return Fail(LZO_E_LOOKBEHIND_OVERRUN);
  if (count > _capacity - _produced) return Fail(LZO_E_OUTPUT_OVERRUN);
  // Byte by byte: a match may overlap the bytes it produces.
  for (int64_t i = 0; i < count; i++, _produced++) _out[_produced] = _out[_produced - distance];
  return true;
}

int Lzo1xStreamDecoder::Run()
{
  int t = Next();
  State state = Instruction;
  if (t > 17)
  {
    t -= 17;
    if (!CopyLiterals(t)) return _result;
    if (t < 4)
    {
      t = Next();
      state = Match;
    }
    else
    {
      state = FirstLiteralRun;
    }
  }
  for (;;)
  {
    switch (state)
    {
      case Instruction:
        if (t >= 16)
        {
          state = Match;
          break;
        }
        if (!CopyLiterals(t == 0 ? ReadLength(15) + 3 : t + 3)) return _result;
        state = FirstLiteralRun;
        break;

      case FirstLiteralRun:
        t = Next();
        if (t >= 16)
        {
          state = Match;
          break;
        }
        if (!CopyMatch(1 + M2MaxOffset + (t >> 2) + (Next() << 2), 3)) return _result;
        state = MatchDone;
        break;

      case Match:
      {
        int64_t distance;
        int64_t count;
        if (t >= 64)
        {
          distance = 1 + ((t >> 2) & 7) + (Next() << 3);
          count = (t >> 5) + 1;
        }
        else if (t >= 32)
        {
          count = ((t & 31) == 0 ? ReadLength(31) : t & 31) + 2;
          int b0 = Next();
          int b1 = Next();
          distance = 1 + (b0 >> 2) + (b1 << 6);
        }
        else if (t >= 16)
        {
          distance = (t & 8) << 11;
          count = ((t & 7) == 0 ? ReadLength(7) : t & 7) + 2;
          int b0 = Next();
          int b1 = Next();
          distance += (b0 >> 2) + (b1 << 6);
          if (distance == 0)
          {
            // End-of-stream marker.
            return _inputEnded ? LZO_E_INPUT_OVERRUN : LZO_E_OK;
          }
          distance += M4Offset;
        }
        else
        {
          distance = 1 + (t >> 2) + (Next() << 2);
          count = 2;
        }
        if (!CopyMatch(distance, count)) return _result;
        state = MatchDone;
        break;
      }

      case MatchDone:
        t = _last[1] & 3;
        if (t == 0)
        {
          t = Next();
          state = Instruction;
          break;
        }
        if (!CopyLiterals(t)) return _result;
        t = Next();
        state = Match;
        break;
    }
  }
}
}

int Lzo1xDecompressStream(QIStream &in, unsigned char *out, int &length)
{
  Lzo1xStreamDecoder decoder(in, out, length);
  int result = decoder.Run();
  length = decoder.Produced();
  return result;
}
