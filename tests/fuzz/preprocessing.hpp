// Preprocess: the fuzz targets' preprocessor run over files held in memory.
#pragma once

#include <string>

#include "tests/PreprocC/memoryPreprocessor.hpp"

/// The input cut at its NUL bytes into at most four files named "a" to "d" (an include of
/// another name finds nothing), preprocessed from "a" with `markers`; the output, also of a
/// failed run.
inline std::string Preprocess(const char *data, int size, bool markers)
{
  MemoryPreprocessor::Files files;
  const char *names[] = {"a", "b", "c", "d"};
  int start = 0;
  for (int file = 0; file < 4 && start <= size; ++file)
  {
    int end = start;
    while (end < size && data[end] != 0) ++end;
    files[names[file]] = std::string(data + start, static_cast<size_t>(end - start));
    start = end + 1;
  }
  PreprocessorDefine defines[] = {{"DEFINED", "1"}, {"EMPTY", nullptr}, {nullptr, nullptr}};
  PreprocessorOptions options;
  options.defines = defines;
  options.lineMarkers = markers;
  MemoryPreprocessor preprocessor(files, &options);
  bool ok = false;
  return preprocessor.Run("a", ok);
}
