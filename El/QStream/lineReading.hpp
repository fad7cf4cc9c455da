// The line rules of QIStream and MemoryLineReader, over any reader with Get and Unget.
#pragma once

/// @name Lines end at LF, CR LF or a lone CR; the terminator is consumed, not stored.
/// `Reader` offers int Get() (a byte 0-255, or -1 at the end) and Unget() (back by one byte).
/// @{
/// After a CR: consumes a following LF, or leaves the next byte unread.
template <class Reader>
void EndCarriageReturn(Reader &reader)
{
  int next = reader.Get();
  if (next >= 0 && next != '\n') reader.Unget();
}

/// Consumes bytes through the next terminator; false when the data ends before one (a CR
/// that is the last byte counts as a terminator).
template <class Reader>
bool SkipLineOf(Reader &reader)
{
  for (;;)
  {
    int c = reader.Get();
    if (c < 0) return false;
    if (c == '\n') return true;
    if (c == '\r')
    {
      EndCarriageReturn(reader);
      return true;
    }
  }
}

/// Stores the line in `buffer` (NUL-terminated, at most size - 1 chars; the rest of a longer
/// line is skipped and SkipLineOf's result returned); false when the data ends before a
/// terminator. With a size of 0 or less nothing is stored and the line is skipped.
template <class Reader>
bool ReadLineOf(Reader &reader, char *buffer, int size)
{
  if (size <= 0) return SkipLineOf(reader);
  int stored = 0;
  for (;;)
  {
    int c = reader.Get();
    if (c < 0 || c == '\n' || c == '\r')
    {
      buffer[stored] = 0;
      if (c == '\r') EndCarriageReturn(reader);
      return c >= 0;
    }
    if (stored >= size - 1)
    {
      // The line goes on past the buffer: end the text here and skip the rest.
      buffer[stored] = 0;
      return SkipLineOf(reader);
    }
    buffer[stored++] = static_cast<char>(c);
  }
}
/// @}
