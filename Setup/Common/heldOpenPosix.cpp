// Natively only: this process's open files, from the descriptors /proc/self/fd lists.
#include "Setup/Common/heldOpenPosix.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>

bool HeldOpenHere(const char *path)
{
  struct stat file;
  if (stat(path, &file) != 0 || !S_ISREG(file.st_mode)) return false;
  DIR *descriptors = opendir("/proc/self/fd");
  if (!descriptors) return false;
  bool held = false;
  while (const dirent *entry = readdir(descriptors))
  {
    if (entry->d_name[0] == '.') continue;
    int descriptor = std::atoi(entry->d_name);
    // The listing's own descriptor is a folder, and so never the file.
    struct stat open;
    if (fstat(descriptor, &open) == 0 && open.st_dev == file.st_dev && open.st_ino == file.st_ino)
    {
      held = true;
      break;
    }
  }
  closedir(descriptors);
  return held;
}
