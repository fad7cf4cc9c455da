// MemoryLineReader: byte and line reading over a memory block, with the stream's line rules.
#pragma once

/// Reads bytes and lines from a memory block it does not own. Lines end at LF, CR LF or a
/// lone CR, as QIStream's.
class MemoryLineReader
{
public:
  MemoryLineReader(const void *data, int size)
    : _data(static_cast<const unsigned char *>(data)), _size(data && size > 0 ? size : 0), _position(0), _eof(false)
  {
  }

  /// The next byte as 0-255, or -1 at the end (then Eof is true).
  int Get()
  {
    if (_position < _size) return _data[_position++];
    _eof = true;
    return -1;
  }
  /// Puts the last byte back (position back by one when above 0).
  void Unget()
  {
    if (_position > 0) _position--;
  }
  /// True once a read found the end.
  bool Eof() const { return _eof; }
  /// Consumes bytes through the next terminator; false when the data ends before one.
  bool SkipLine();
  /// Stores the line (at most size - 1 chars, NUL-terminated; the rest of a longer line is
  /// skipped); false when the data ends before a terminator. A size of 0 or less stores nothing.
  bool ReadLine(char *buffer, int size);

private:
  const unsigned char *_data; ///< the bytes, not owned
  int _size;                  ///< number of bytes
  int _position;              ///< read position
  bool _eof;                  ///< a read found the end
};
