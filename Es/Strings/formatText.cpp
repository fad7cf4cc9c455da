// FormatText, FormatInt and FormatByteSize.
#include "Es/Strings/formatText.hpp"

#include <cstdio>

namespace
{
// Buffer sizes: the result holds at most size - 1 chars.
constexpr size_t FormatTextBufferSize = 1024;
constexpr size_t FormatIntBufferSize = 256;

// Byte counts where the size text changes its unit or drops its decimal.
constexpr unsigned long long KB = 1024, MB = 1024 * KB, GB = 1024 * MB;
constexpr unsigned long long KBFrom = 1000;              // "%.1f KB"
constexpr unsigned long long KBWholeFrom = 9728;         // 9.5 KB: "%.0f KB"
constexpr unsigned long long MBFrom = 1023488;           // 999.5 KB: "%.1f MB"
constexpr unsigned long long MBWholeFrom = 9961472;      // 9.5 MB: "%.0f MB"
constexpr unsigned long long GBFrom = 1048051712;        // 999.5 MB: "%.1f GB"
constexpr unsigned long long GBWholeFrom = 10200547328;  // 9.5 GB: "%.0f GB"

// `magnitude` chooses the row, `value` is printed, `low32` stands for "%d B".
RString ByteSizeText(unsigned long long magnitude, double value, int low32)
{
  if (magnitude < KBFrom) return FormatText("%d B", low32);
  if (magnitude < KBWholeFrom) return FormatText("%.1f KB", value / KB);
  if (magnitude < MBFrom) return FormatText("%.0f KB", value / KB);
  if (magnitude < MBWholeFrom) return FormatText("%.1f MB", value / MB);
  if (magnitude < GBFrom) return FormatText("%.0f MB", value / MB);
  if (magnitude < GBWholeFrom) return FormatText("%.1f GB", value / GB);
  return FormatText("%.0f GB", value / GB);
}
} // namespace

RString FormatTextV(const char *format, va_list args)
{
  char buffer[FormatTextBufferSize];
  FormatLimitedV(buffer, sizeof(buffer), format, args);
  return RString(buffer);
}

RString FormatText(const char *format, ...)
{
  va_list args;
  va_start(args, format);
  RString result = FormatTextV(format, args);
  va_end(args);
  return result;
}

RString FormatInt(int value)
{
  char buffer[FormatIntBufferSize];
  std::snprintf(buffer, sizeof(buffer), "%d", value);
  buffer[sizeof(buffer) - 1] = 0;
  return RString(buffer);
}

RString FormatByteSize(unsigned int value) { return ByteSizeText(value, value, static_cast<int>(value)); }

RString FormatByteSize(unsigned long long value)
{
  return ByteSizeText(value, static_cast<double>(value), static_cast<int>(static_cast<unsigned>(value)));
}

RString FormatByteSize(long long value)
{
  unsigned long long magnitude = value < 0 ? 0 - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  return ByteSizeText(magnitude, static_cast<double>(value), static_cast<int>(static_cast<unsigned>(value)));
}
