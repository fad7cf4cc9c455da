// File times: FILETIME values and seconds since 1970.
#include "El/QStream/fileTime.hpp"

namespace
{
/// FILETIME of 1970-01-01 00:00:00.
constexpr uint64_t UnixEpochFileTime = 116444736000000000ull;
/// FILETIME units per second.
constexpr uint64_t FileTimeUnitsPerSecond = 10000000ull;
}

uint32_t FileTimeToSeconds(uint64_t fileTime)
{
  return static_cast<uint32_t>((fileTime - UnixEpochFileTime) / FileTimeUnitsPerSecond);
}

uint64_t SecondsToFileTime(uint32_t seconds)
{
  return (static_cast<uint64_t>(seconds) + UnixEpochFileTime / FileTimeUnitsPerSecond) * FileTimeUnitsPerSecond;
}
