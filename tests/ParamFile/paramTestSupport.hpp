// Helpers of the data-model tests: counting reports and collecting check-value bytes.
#pragma once

#include <string>

#include "El/ParamFile/paramEntry.hpp"
#include "tests/support/recordingFrame.hpp"

/// Reports whose texts contain `part`.
inline int CountTexts(RecordingFrame &frame, const std::string &part)
{
  int n = 0;
  for (const std::string &text : frame.Texts())
    if (text.find(part) != std::string::npos) ++n;
  return n;
}

/// Collects the bytes fed to a check value.
class ByteCollector : public ParamCheckValueAccumulator
{
public:
  void Add(const void *bytes, int length) override { data.append(static_cast<const char *>(bytes), length); }
  std::string data; ///< every byte fed so far, in order
};
