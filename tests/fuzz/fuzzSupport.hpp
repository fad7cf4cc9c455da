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

/// Inputs above this size are skipped: they only slow the search down.
constexpr size_t FuzzMaxInput = 1 << 20;
