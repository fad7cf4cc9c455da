// GzReader: gzip headers and trailers around zlib's raw inflate.
#include "El/QStream/gzReader.hpp"

#include <cstdlib>
#include <cstring>

namespace
{
// Member layout (RFC 1952), all numbers little-endian:
//   1F 8B           magic
//   method          1 byte, 8 = deflate (the only one)
//   flags           1 byte: FHCRC 2, FEXTRA 4, FNAME 8, FCOMMENT 16; bits 0xE0 reserved (must be 0)
//   mtime, xfl, os  6 bytes, not used
//   [FEXTRA]        2-byte length, then that many bytes
//   [FNAME]         text ending with a NUL
//   [FCOMMENT]      text ending with a NUL
//   [FHCRC]         2 bytes, CRC-16 of the header (not checked)
//   deflate data    raw
//   CRC-32          4 bytes, of the decoded member
//   ISIZE           4 bytes, decoded size mod 2^32 (not checked)
constexpr int MagicByte0 = 0x1F;
constexpr int MagicByte1 = 0x8B;
constexpr int MethodDeflate = 8;
constexpr int FlagHeaderCrc = 0x02;
constexpr int FlagExtra = 0x04;
constexpr int FlagName = 0x08;
constexpr int FlagComment = 0x10;
constexpr int FlagsReserved = 0xE0;
constexpr int SkippedHeaderBytes = 6;
constexpr int HeaderCrcBytes = 2;
/// Raw deflate data, 32 KB window.
constexpr int RawDeflateWindowBits = -15;
}

GzReader::GzReader(DecoderInput &input, int inputStep)
  : _input(input), _inputBuffer(nullptr), _inputStep(inputStep), _inflateReady(false), _result(Running),
    _sourceEnded(false), _transparent(false), _crc(crc32(0L, Z_NULL, 0)), _error(LSOK)
{
  std::memset(&_zstream, 0, sizeof(_zstream));
  _inflateReady = inflateInit2(&_zstream, RawDeflateWindowBits) == Z_OK;
  _inputBuffer = static_cast<unsigned char *>(std::malloc(static_cast<size_t>(_inputStep)));
  if (!_inflateReady || !_inputBuffer)
  {
    Failed(BadData, LSUnknownError);
    return;
  }
  _zstream.next_in = _inputBuffer;
  _zstream.avail_in = 0;
  ReadHeader(true);
}

void GzReader::Restart()
{
  if (!_inflateReady || !_inputBuffer) return;
  inflateReset(&_zstream);
  _result = Running;
  _sourceEnded = false;
  _transparent = false;
  _crc = crc32(0L, Z_NULL, 0);
  _error = LSOK;
  _zstream.next_in = _inputBuffer;
  _zstream.avail_in = 0;
  ReadHeader(true);
}

GzReader::~GzReader()
{
  if (_inflateReady) inflateEnd(&_zstream);
  std::free(_inputBuffer);
}

void GzReader::Failed(Result result, LSError error)
{
  _result = result;
  if (_error == LSOK) _error = error;
}

void GzReader::Refill()
{
  int n = _input.ReadInput(_inputBuffer, _inputStep);
  LSError inputError = _input.InputError();
  if (inputError != LSOK)
  {
    Failed(InputFailed, inputError);
    _sourceEnded = true;
    return;
  }
  if (n <= 0)
  {
    _sourceEnded = true;
    return;
  }
  _zstream.next_in = _inputBuffer;
  _zstream.avail_in = static_cast<uInt>(n);
}

int GzReader::GetByte()
{
  if (_zstream.avail_in == 0 && !_sourceEnded) Refill();
  if (_zstream.avail_in == 0) return -1;
  _zstream.avail_in--;
  return *_zstream.next_in++;
}

void GzReader::ReadHeader(bool first)
{
  // Look at the magic without taking it: bring at least two bytes to the front of the buffer.
  while (_zstream.avail_in < 2 && !_sourceEnded)
  {
    std::memmove(_inputBuffer, _zstream.next_in, _zstream.avail_in);
    int n = _input.ReadInput(_inputBuffer + _zstream.avail_in, _inputStep - static_cast<int>(_zstream.avail_in));
    _zstream.next_in = _inputBuffer;
    LSError inputError = _input.InputError();
    if (inputError != LSOK)
    {
      Failed(InputFailed, inputError);
      _sourceEnded = true;
      return;
    }
    if (n <= 0) _sourceEnded = true;
    else _zstream.avail_in += static_cast<uInt>(n);
  }
  if (_zstream.avail_in < 2 || _zstream.next_in[0] != MagicByte0 || _zstream.next_in[1] != MagicByte1)
  {
    // Not gzip: at the start the input is passed through; after a member it is ignored.
    _transparent = first && _zstream.avail_in != 0;
    _result = _transparent ? Running : Ended;
    return;
  }
  _zstream.next_in += 2;
  _zstream.avail_in -= 2;

  int method = GetByte();
  int flags = GetByte();
  if (method >= 0 && method != MethodDeflate) return Failed(BadData, LSUnsupportedFormat);
  if (flags >= 0 && (flags & FlagsReserved)) return Failed(BadData, LSStructure);
  for (int i = 0; i < SkippedHeaderBytes; i++) GetByte();
  if (flags >= 0 && (flags & FlagExtra))
  {
    int low = GetByte();
    int high = GetByte();
    int length = low >= 0 && high >= 0 ? low | high << 8 : 0;
    while (length-- > 0 && GetByte() >= 0) {}
  }
  if (flags >= 0 && (flags & FlagName))
    while (GetByte() > 0) {}
  if (flags >= 0 && (flags & FlagComment))
    while (GetByte() > 0) {}
  if (flags >= 0 && (flags & FlagHeaderCrc))
    for (int i = 0; i < HeaderCrcBytes; i++) GetByte();
  if (_result == InputFailed) return;
  // GetByte ran out of input inside the header.
  if (_sourceEnded) return Failed(BadData, LSStructure);
  _result = Running;
}

bool GzReader::ReadTrailer()
{
  uLong stored = 0;
  for (int i = 0; i < 4; i++)
  {
    int c = GetByte();
    if (c < 0)
    {
      Failed(_result == InputFailed ? InputFailed : BadData, LSStructure);
      return false;
    }
    stored |= static_cast<uLong>(c) << (8 * i);
  }
  if (stored != _crc)
  {
    Failed(BadData, LSBadFile);
    return false;
  }
  for (int i = 0; i < 4; i++)
  {
    if (GetByte() < 0)
    {
      Failed(_result == InputFailed ? InputFailed : BadData, LSStructure);
      return false;
    }
  }
  return true;
}

int GzReader::Decode(void *dst, int count)
{
  if (_result != Running || count <= 0) return 0;
  unsigned char *out = static_cast<unsigned char *>(dst);

  if (_transparent)
  {
    int done = static_cast<int>(_zstream.avail_in) < count ? static_cast<int>(_zstream.avail_in) : count;
    std::memcpy(out, _zstream.next_in, static_cast<size_t>(done));
    _zstream.next_in += done;
    _zstream.avail_in -= static_cast<uInt>(done);
    if (done < count && !_sourceEnded)
    {
      int n = _input.ReadInput(out + done, count - done);
      LSError inputError = _input.InputError();
      if (inputError != LSOK) Failed(InputFailed, inputError);
      if (n > 0) done += n;
      else _sourceEnded = true;
    }
    if (done == 0 && _result == Running) _result = Ended;
    return done;
  }

  _zstream.next_out = out;
  _zstream.avail_out = static_cast<uInt>(count);
  unsigned char *crcStart = out;
  while (_zstream.avail_out > 0)
  {
    if (_zstream.avail_in == 0 && !_sourceEnded)
    {
      Refill();
      if (_result != Running) break;
    }
    int status = inflate(&_zstream, Z_NO_FLUSH);
    if (status == Z_STREAM_END)
    {
      _crc = crc32(_crc, crcStart, static_cast<uInt>(_zstream.next_out - crcStart));
      crcStart = _zstream.next_out;
      if (!ReadTrailer()) break;
      ReadHeader(false);
      if (_result != Running) break;
      // Concatenated members are one stream of data.
      inflateReset(&_zstream);
      _crc = crc32(0L, Z_NULL, 0);
      continue;
    }
    if (status == Z_BUF_ERROR && _zstream.avail_in == 0 && _sourceEnded)
    {
      Failed(BadData, LSStructure); // the member ends early
      break;
    }
    if (status != Z_OK && status != Z_BUF_ERROR)
    {
      Failed(BadData, status == Z_MEM_ERROR ? LSUnknownError : LSBadFile);
      break;
    }
  }
  _crc = crc32(_crc, crcStart, static_cast<uInt>(_zstream.next_out - crcStart));
  return count - static_cast<int>(_zstream.avail_out);
}
