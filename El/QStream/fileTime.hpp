// File times: FILETIME values (what the file handles report) and seconds since 1970.
#pragma once

#include <cstdint>

/// A FILETIME value (100 ns units since 1601-01-01) as seconds since 1970-01-01.
uint32_t FileTimeToSeconds(uint64_t fileTime);
/// Seconds since 1970-01-01 as a FILETIME value: (seconds + 11644473600) x 10,000,000.
uint64_t SecondsToFileTime(uint32_t seconds);
