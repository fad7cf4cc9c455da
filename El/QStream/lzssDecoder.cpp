// LzssDecoder: the LZSS decoding loop, resumable at any plain byte.
#include "El/QStream/lzssDecoder.hpp"

#include <cstring>

// A plainSize below 1 starts the decoder as Done, so Decode produces nothing and the trailing
// checksum is never read.
LzssDecoder::LzssDecoder(int plainSize, bool checkOverflow)
  : _r(SSCompress::StartPosition), _flags(0), _matchFrom(0), _matchLeft(0), _checksum(0),
    _plainSize(plainSize), _produced(0), _checkOverflow(checkOverflow),
    _status(plainSize < 1 ? Status::Done : Status::More)
{
  // Matches near the start can reach back before StartPosition and then copy spaces.
  std::memset(_window, ' ', SSCompress::StartPosition);
  std::memset(_window + SSCompress::StartPosition, 0, sizeof(_window) - SSCompress::StartPosition);
}

const char *LzssDecoder::FailureText(Status status)
{
  switch (status)
  {
  case Status::ReadFailed: return "LZW: stream read failed";
  case Status::Overflow: return "LZW overflow";
  case Status::EndOfStream: return "LZW: end of stream";
  case Status::Checksum: return "Checksum";
  default: return nullptr;
  }
}

// The decoder can resume: a match cut off by a full `out` keeps _matchFrom and _matchLeft and goes
// on at the next call, and a null `out` skips bytes while still counting them; the result is the
// count produced by this call.
int LzssDecoder::Decode(QIStream &in, unsigned char *out, int count)
{
  int produced = 0;
  while (_status == Status::More)
  {
    if (_matchLeft > 0)
    {
      unsigned char c = _window[_matchFrom];
      // Match bytes past _plainSize, possible only without the overflow check, still go into the
      // window and the checksum but are not output.
      if (_produced < _plainSize)
      {
        if (produced == count) break;
        if (out) out[produced] = c;
        produced++;
        _produced++;
      }
      _checksum += c;
      _window[_r] = c;
      _r = (_r + 1) & Mask;
      _matchFrom = (_matchFrom + 1) & Mask;
      _matchLeft--;
      continue;
    }
    // The checksum is read as soon as the last byte is out, so the call that ends the data
    // also tells whether they were sound.
    if (_produced >= _plainSize)
    {
      Finish(in);
      break;
    }
    if (produced == count) break;

    // The low 8 bits hold flags, with 0xFF00 above them; for example, the byte 0x05 gives 0xFF05,
    // whose bit 8 stays set through seven shifts and clears at the eighth, so a new flag byte is
    // read after every eight items.
    _flags >>= 1;
    if ((_flags & 0x100) == 0)
    {
      int c = in.Get();
      if (c < 0) return Fail(Status::ReadFailed, produced);
      _flags = static_cast<unsigned>(c) | 0xFF00;
    }
    if (_flags & 1)
    {
      int c = in.Get();
      if (c < 0) return Fail(Status::ReadFailed, produced);
      _checksum += static_cast<unsigned>(c);
      if (out) out[produced] = static_cast<unsigned char>(c);
      produced++;
      _produced++;
      _window[_r] = static_cast<unsigned char>(c);
      _r = (_r + 1) & Mask;
      continue;
    }
    int b0 = in.Get();
    int b1 = in.Get();
    if (b0 < 0 || b1 < 0) return Fail(Status::ReadFailed, produced);
    // The distance back from _r takes b0 as its low 8 bits and b1's high nibble as bits 8 to 11;
    // b1's low nibble plus Threshold + 1 gives the length.
    int distance = b0 | ((b1 & 0xF0) << 4);
    int length = (b1 & 0x0F) + SSCompress::Threshold + 1;
    if (_checkOverflow && length > _plainSize - _produced) return Fail(Status::Overflow, produced);
    _matchFrom = (_r - distance) & Mask;
    _matchLeft = length;
  }
  return produced;
}

void LzssDecoder::Finish(QIStream &in)
{
  unsigned char stored[4];
  // Fewer than 4 bytes ends with EndOfStream; otherwise the little-endian value is compared with
  // the running sum of the decoded bytes.
  if (in.Read(stored, 4) < 4)
  {
    _status = Status::EndOfStream;
    return;
  }
  uint32_t expected = static_cast<uint32_t>(stored[0]) | static_cast<uint32_t>(stored[1]) << 8 |
                      static_cast<uint32_t>(stored[2]) << 16 | static_cast<uint32_t>(stored[3]) << 24;
  _status = expected == _checksum ? Status::Done : Status::Checksum;
}
