// UTF-16 to UTF-8 copying and GetUTF8Stream, which picks the stream to read a text file as UTF-8.
#include "El/QStream/qStream.hpp"

#include "El/QStream/qOStream.hpp"

namespace
{
constexpr unsigned ReplacementChar = 0xFFFD;

bool IsHighSurrogate(unsigned unit)
{
  return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(unsigned unit)
{
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

/// Appends the UTF-8 form of `code` to `out`; returns the bytes written.
int EncodeUtf8(unsigned code, char *out)
{
  if (code < 0x80)
  {
    out[0] = static_cast<char>(code);
    return 1;
  }
  if (code < 0x800)
  {
    out[0] = static_cast<char>(0xC0 | code >> 6);
    out[1] = static_cast<char>(0x80 | (code & 0x3F));
    return 2;
  }
  if (code < 0x10000)
  {
    out[0] = static_cast<char>(0xE0 | code >> 12);
    out[1] = static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out[2] = static_cast<char>(0x80 | (code & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | code >> 18);
  out[1] = static_cast<char>(0x80 | (code >> 12 & 0x3F));
  out[2] = static_cast<char>(0x80 | (code >> 6 & 0x3F));
  out[3] = static_cast<char>(0x80 | (code & 0x3F));
  return 4;
}
}

void QIStream::CopyUtf16AsUtf8(QOStream &out, bool swap)
{
  unsigned char chunk[4096];
  char utf8[sizeof(chunk) / 2 * 3 + 4]; // 3 bytes per unit at most, a pair gives 4 for 2
  unsigned pendingHigh = 0;             // a high surrogate whose partner is in the next chunk
  while (!_eof && !_fail)
  {
    int n = Read(chunk, sizeof(chunk));
    int length = 0;
    for (int i = 0; i + 1 < n; i += 2)
    {
      unsigned unit = swap ? (chunk[i] << 8 | chunk[i + 1]) : (chunk[i] | chunk[i + 1] << 8);
      if (pendingHigh)
      {
        unsigned high = pendingHigh;
        pendingHigh = 0;
        if (IsLowSurrogate(unit))
        {
          length += EncodeUtf8(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00), utf8 + length);
          continue;
        }
        length += EncodeUtf8(ReplacementChar, utf8 + length);
      }
      if (IsHighSurrogate(unit)) pendingHigh = unit;
      else length += EncodeUtf8(IsLowSurrogate(unit) ? ReplacementChar : unit, utf8 + length);
    }
    out.Write(utf8, length);
  }
  if (pendingHigh)
  {
    char tail[3];
    out.Write(tail, EncodeUtf8(ReplacementChar, tail));
  }
}

QIStream &GetUTF8Stream(QIStream &source, QIStrStream &temp)
{
  bool eof = source._eof;
  bool fail = source._fail;
  int first = source.Get();
  int second = source.Get();
  if ((first == 0xFF && second == 0xFE) || (first == 0xFE && second == 0xFF))
  {
    QOStrStream converted;
    source.CopyUtf16AsUtf8(converted, first == 0xFE);
    temp.InitFromOutput(converted);
    return temp;
  }
  if (first == 0xEF && second == 0xBB && source.Get() == 0xBF) return source;
  // Not a mark: back to the start, with the flags the peek may have set undone.
  source.Seek(0);
  source._eof = eof;
  source._fail = fail;
  return source;
}
