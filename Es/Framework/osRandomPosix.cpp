// Random bytes from getrandom.
#include "Es/Framework/osRandom.hpp"

#include <sys/random.h>

#include <cerrno>

bool OsRandomBytes(void *out, size_t size)
{
  auto *bytes = static_cast<unsigned char *>(out);
  while (size > 0)
  {
    // getrandom may deliver fewer bytes than asked, so the loop advances by what arrived; an
    // interrupted call (EINTR) is retried.
    ssize_t got = getrandom(bytes, size, 0);
    if (got < 0)
    {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += got;
    size -= static_cast<size_t>(got);
  }
  return true;
}
