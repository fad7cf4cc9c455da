// QOStream buffering and the memory output stream QOStrStream.
#include "El/QStream/qOStream.hpp"

#include <algorithm>
#include <climits>
#include <cstring>

// A capacity of 0 or less still gets a 1-byte buffer, so the doubling in MakeRoom never starts
// from zero.
QOStream::QOStream(int capacity)
  : _buffer(new QIStreamBuffer(std::max(capacity, 1))), _position(0), _used(0), _bufferStart(0), _end(0)
{
}

void QOStream::MakeRoom(int64_t needed)
{
  // Example: capacity 65536, needed 70000: doubled once to 131072. The request is capped at
  // INT_MAX. A file stream ignores it and empties the buffer, which sets _position to 0.
  int64_t capacity = std::max(Capacity(), 1);
  while (capacity < needed) capacity *= 2;
  Flush(static_cast<int>(std::min<int64_t>(capacity, INT_MAX)));
}

void QOStream::Put(char c)
{
  if (_position >= Capacity()) MakeRoom(static_cast<int64_t>(_position) + 1);
  if (_position >= Capacity()) return; // no room could be made
  _buffer->GetData()[_position++] = c;
  // _used can stay above _position after a SeekP back, so bytes past the write position still
  // reach Flush.
  _used = std::max(_used, _position);
  _end = std::max(_end, _bufferStart + _position);
}

void QOStream::Write(const void *data, int count)
{
  const char *src = static_cast<const char *>(data);
  while (count > 0)
  {
    // For a file stream MakeRoom empties the buffer, so each pass of the loop writes at most one
    // buffer's worth.
    if (static_cast<int64_t>(_position) + count > Capacity()) MakeRoom(static_cast<int64_t>(_position) + count);
    int n = std::min(count, Capacity() - _position);
    if (n <= 0) break; // no room could be made
    std::memcpy(_buffer->GetData() + _position, src, static_cast<size_t>(n));
    _position += n;
    _used = std::max(_used, _position);
    src += n;
    count -= n;
  }
  _end = std::max(_end, _bufferStart + _position);
}

QIStreamBufferPos QOStream::GetData() const
{
  QIStreamBufferPos window;
  window.buffer = _buffer;
  window.start = 0;
  // For a file stream _end can pass the buffer's size, so the window is cut to the capacity.
  window.size = std::min(_end, Capacity());
  return window;
}

void QOStream::SeekPFrom(int offset, int origin)
{
  // Any origin other than 1 or 2 counts from 0.
  int base = origin == 1 ? TellP() : origin == 2 ? _end : 0;
  SeekP(base + offset);
}

void QOStrStream::Flush(int capacity)
{
  // The size never drops below _end, so every written byte is copied. Windows taken earlier from
  // GetData keep the old buffer.
  int size = std::max(capacity, _end);
  CountedRef<QIStreamBuffer> grown = new QIStreamBuffer(size);
  std::memcpy(grown->GetData(), _buffer->GetData(), static_cast<size_t>(_end));
  std::memset(grown->GetData() + _end, 0, static_cast<size_t>(size - _end));
  _buffer = grown;
}

void QOStrStream::SeekP(int position)
{
  position = std::max(position, 0);
  // Bytes skipped over beyond the end read back as zeros, never as stale memory.
  if (position > _end) std::memset(_buffer->GetData() + _end, 0, static_cast<size_t>(std::min(position, Capacity()) - _end));
  // _bufferStart stays 0 here because this Flush never moves it. A position past the capacity is
  // reached on the next Put or Write, whose MakeRoom grows the buffer and zeroes from _end.
  _position = position - _bufferStart;
}
