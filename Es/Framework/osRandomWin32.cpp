// Random bytes from RtlGenRandom (advapi32 since Windows XP; no cryptographic provider to open).
#include "Es/Framework/osRandom.hpp"

#include <windows.h>

#include <ntsecapi.h>

bool OsRandomBytes(void *out, size_t size)
{
  auto *bytes = static_cast<unsigned char *>(out);
  while (size > 0)
  {
    ULONG part = size > 0x10000 ? 0x10000 : static_cast<ULONG>(size);
    if (!RtlGenRandom(bytes, part)) return false;
    bytes += part;
    size -= part;
  }
  return true;
}
