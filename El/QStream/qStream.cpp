// QIStream reading and positioning, the stream buffers and the memory stream QIStrStream.
#include "El/QStream/qStream.hpp"

#include <algorithm>
#include <cstring>

#include "El/QStream/lineReading.hpp"
#include "El/QStream/qOStream.hpp"

// Sizes of 0 or less give a null pointer and size 0.
QIStreamBuffer::QIStreamBuffer(int size) : _data(size > 0 ? new char[size] : nullptr), _size(size > 0 ? size : 0)
{
}

QIStreamBuffer::~QIStreamBuffer()
{
  delete[] _data;
}

QIStreamBufferTemp::QIStreamBufferTemp(const void *data, int size)
{
  _data = static_cast<char *>(const_cast<void *>(data));
  // A null pointer gives size 0 whatever size is passed.
  _size = data && size > 0 ? size : 0;
}

void QIStream::GetSourcePosition(RString &file, int &line) const
{
  file = RString();
  line = 1;
}

void QIStream::CopyStateFrom(const QIStream &src)
{
  _current = src._current;
  _position = src._position;
  _fail = src._fail;
  _eof = src._eof;
  _error = src._error;
}

void QIStream::ReadAndDrop(int count)
{
  char dropped[4096];
  while (count > 0)
  {
    // Reads in chunks of at most 4096 bytes and stops early at the end of the data.
    int n = Read(dropped, count < static_cast<int>(sizeof(dropped)) ? count : static_cast<int>(sizeof(dropped)));
    if (n <= 0) return;
    count -= n;
  }
}

int QIStream::NextWindow(int delivered)
{
  uint64_t at = _current.start + static_cast<uint64_t>(_position);
  QIStreamBufferPos next;
  ReadData(next, _current, static_cast<int>(at));
  // Window starts are compared modulo 2^64: a sub-buffer's window may start "before 0".
  uint64_t offset = at - next.start;
  // Rejected cases are a negative size, a position past the window's end, and a sized window
  // without bytes.
  if (next.size < 0 || offset > static_cast<uint64_t>(next.size) || (next.size > 0 && !next.Data()))
  {
    // The source gave no window around the position: keep the position, hold no data.
    next.buffer.Reset();
    next.start = at;
    next.size = 0;
    offset = 0;
  }
  _current = next;
  // Example: position 100, next window starting at 64 with size 64: offset 36, so 28 bytes are
  // available.
  _position = static_cast<int>(offset);
  int available = _current.size - _position;
  if (available <= 0)
  {
    _eof = true;
    // Reaching the end after this Read has already delivered bytes is a partial read, so fail is
    // set as well; with 0 delivered only eof is set.
    if (delivered > 0) _fail = true;
    return 0;
  }
  return available;
}

int QIStream::GetAfterRefill()
{
  // At the end only eof is set (with delivered 0); a failing source sets fail itself.
  if (NextWindow(0) <= 0) return -1;
  return static_cast<unsigned char>(_current.Data()[_position++]);
}

int QIStream::Read(void *dst, int count)
{
  if (count <= 0) return 0;
  char *out = static_cast<char *>(dst);
  int total = 0;
  while (total < count)
  {
    int available = _current.size - _position;
    if (available <= 0)
    {
      // Passing total lets NextWindow tell a partial read from one that started at the end.
      available = NextWindow(total);
      if (available <= 0) break;
    }
    int n = std::min(available, count - total);
    std::memcpy(out + total, _current.Data() + _position, static_cast<size_t>(n));
    _position += n;
    total += n;
  }
  // The 0xFF fill covers only the missing part; the return value still counts only real bytes.
  if (total < count) std::memset(out + total, 0xFF, static_cast<size_t>(count - total));
  return total;
}

void QIStream::ReadInt(int &value)
{
  unsigned char bytes[4];
  Read(bytes, 4);
  // Example: bytes 01 02 03 04 give 0x04030201.
  value = static_cast<int>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
}

void QIStream::Seek(uint32_t position)
{
  int size = GetDataSize();
  // An unknown size (0) clamps every target to 0, so Seek(50) lands at 0.
  uint64_t target = std::min<uint64_t>(position, size > 0 ? static_cast<uint64_t>(size) : 0);
  // The window's end counts as inside, so seeking to the end keeps the window and the flags.
  if (target >= _current.start && target <= _current.start + static_cast<uint64_t>(_current.size))
  {
    _position = static_cast<int>(target - _current.start);
    return;
  }
  // An empty window at the target makes the next read ask ReadData for that position.
  _current.start = target;
  _current.size = 0;
  _position = 0;
  _fail = false;
  _eof = false;
}

void QIStream::SeekFrom(int offset, int origin)
{
  // The base is 64-bit so adding the offset cannot overflow int before the cast.
  int64_t base = origin == 1 ? TellG() : origin == 2 ? GetDataSize() : 0;
  Seek(static_cast<uint32_t>(base + offset));
}

bool QIStream::SkipLine()
{
  return SkipLineOf(*this);
}

bool QIStream::ReadLine(char *buffer, int size)
{
  return ReadLineOf(*this, buffer, size);
}

void QIStream::CopyTo(QOStream &out)
{
  char chunk[4096];
  while (!_eof && !_fail)
  {
    // A short last chunk is still written in full, because n counts only real bytes and not the
    // 0xFF fill.
    int n = Read(chunk, sizeof(chunk));
    out.Write(chunk, n);
  }
}

void QIStrStream::Init(const void *data, int size)
{
  // Flags and error are not reset here.
  _current.buffer = new QIStreamBufferTemp(data, size);
  _current.start = 0;
  _current.size = _current.buffer->GetSize();
  _position = 0;
}

void QIStrStream::InitFromOutput(const QOStream &out)
{
  // The window shares the output's buffer; no bytes are copied.
  _current = out.GetData();
  _position = 0;
}

void QIStrStream::ReadData(QIStreamBufferPos &out, const QIStreamBufferPos &current, int position)
{
  // The whole block is always the window, whatever the position. A position at or past its end
  // therefore reads as the end in NextWindow.
  out = _current;
}

bool QIStrStream::RequestData(IFileRequestCallback *callback, void *context, int priority, int position, int size)
{
  return true;
}

QIStream *QIStrStream::Clone() const
{
  QIStrStream *copy = new QIStrStream;
  // The clone reads the same block through the copied window.
  copy->CopyStateFrom(*this);
  return copy;
}
