// The CRC list "setup.crc": the expected check value of source files.
#pragma once

#include <cstdint>

#include "Setup/WinApp/cStringW.hpp"

/// One entry of the CRC list.
struct CCrcFile
{
  CStringW name; ///< source name, as the list writes it
  uint32_t crc;  ///< expected CRC-32 of the installed bytes
};

/// `text` without a final ".gz" or ".xz" (any case); unchanged otherwise.
CStringW StripCompressionSuffix(const CStringW &text);
