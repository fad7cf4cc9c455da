// MemoryLineReader lines.
#include "El/QStream/memoryLineReader.hpp"

#include "El/QStream/lineReading.hpp"

// The shared line helper keeps memory lines ending as the stream's lines do.
bool MemoryLineReader::SkipLine()
{
  return SkipLineOf(*this);
}

// The shared helper enforces the size limit, NUL termination and skipping of an overlong line's
// rest.
bool MemoryLineReader::ReadLine(char *buffer, int size)
{
  return ReadLineOf(*this, buffer, size);
}
