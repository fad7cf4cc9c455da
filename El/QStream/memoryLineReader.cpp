// MemoryLineReader lines.
#include "El/QStream/memoryLineReader.hpp"

void MemoryLineReader::EndCarriageReturn()
{
  int next = Get();
  if (next >= 0 && next != '\n') Unget();
}

bool MemoryLineReader::SkipLine()
{
  for (;;)
  {
    int c = Get();
    if (c < 0) return false;
    if (c == '\n') return true;
    if (c == '\r')
    {
      EndCarriageReturn();
      return true;
    }
  }
}

bool MemoryLineReader::ReadLine(char *buffer, int size)
{
  if (size <= 0) return SkipLine();
  int stored = 0;
  for (;;)
  {
    int c = Get();
    if (c < 0 || c == '\n' || c == '\r')
    {
      buffer[stored] = 0;
      if (c == '\r') EndCarriageReturn();
      return c >= 0;
    }
    if (stored >= size - 1)
    {
      buffer[stored] = 0;
      return SkipLine();
    }
    buffer[stored++] = static_cast<char>(c);
  }
}
