// Shared parts of the fuzz targets: a quiet logging frame and the input in an exact heap block.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

#include "Es/Framework/textReportFrame.hpp"

/// Formats every report, so that each format meets its arguments under the sanitizers, and
/// drops it; with FUZZ_SHOW_REPORTS set in the environment it writes them to standard error
/// (for looking at a finding).
class QuietFrame : public TextReportFrame
{
public:
  QuietFrame() : _show(std::getenv("FUZZ_SHOW_REPORTS") != nullptr) {}

private:
  void Report(const char *text) override
  {
    if (_show) std::fprintf(stderr, "%s\n", text);
  }

  bool _show; ///< reports go to standard error
};

/// Installs a QuietFrame for the rest of the process (also for the reports written at exit).
inline void InstallQuietFrame()
{
  static QuietFrame *frame = new QuietFrame;
  CurrentAppFrameFunctions = frame;
}

/// The input copied into a heap block of exactly its size, so that the sanitizers catch a read
/// one byte past it (libFuzzer's own buffer may be followed by more of its memory).
class ExactBytes
{
public:
  ExactBytes(const uint8_t *data, size_t size) : _bytes(new char[size ? size : 1]), _size(static_cast<int>(size))
  {
    if (size) std::memcpy(_bytes.get(), data, size);
  }
  const char *Data() const { return _bytes.get(); }
  char *Data() { return _bytes.get(); }
  int Size() const { return _size; }

private:
  std::unique_ptr<char[]> _bytes;
  int _size;
};

/// A file of this process held in memory, for the readers that take a file name: nothing of it
/// is left on a disk, however the process ends (a crash included). Path() names it until then.
class MemoryFile
{
public:
  explicit MemoryFile(const char *name) : _fd(memfd_create(name, 0)), _path("/proc/self/fd/" + std::to_string(_fd)) {}
  MemoryFile(const MemoryFile &) = delete;
  MemoryFile &operator=(const MemoryFile &) = delete;
  ~MemoryFile()
  {
    if (_fd >= 0) close(_fd);
  }

  /// Makes the file hold `data` alone; false when it cannot.
  bool Write(const uint8_t *data, size_t size)
  {
    if (_fd < 0 || ftruncate(_fd, 0) != 0) return false;
    for (size_t done = 0; done < size;)
    {
      ssize_t n = pwrite(_fd, data + done, size - done, static_cast<off_t>(done));
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }

  const std::string &Path() const { return _path; }

private:
  int _fd;           ///< the memory file, -1 when it could not be made
  std::string _path; ///< its name in /proc, which every open of the process reaches
};

/// Inputs above this size are skipped: they only slow the search down.
constexpr size_t FuzzMaxInput = 1 << 20;
