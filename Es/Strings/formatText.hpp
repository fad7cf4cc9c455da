// printf-style formatting into RString: FormatText, FormatInt and FormatByteSize.
#pragma once

#include <cstdarg>

#include "Es/Framework/appFrame.hpp"
#include "Es/Strings/rString.hpp"

/// Formats into a 1024-byte buffer and returns the text: at most 1023 chars, whichever C runtime
/// formats (an overflowing text is cut, never written past the buffer).
RString FormatText(const char *format, ...) ES_PRINTF_FORMAT(1, 2);
/// FormatText with an argument list.
RString FormatTextV(const char *format, va_list args);
/// Decimal text of a signed 32-bit value.
RString FormatInt(int value);

/// A byte count as a short size text: "%d B" below 1000, then KB, MB and GB (1024 each) with
/// one decimal below 9.5 of the unit and none from 9.5 to 999.5 of it.
/// The 32-bit form treats its argument as unsigned and never reaches "%.0f GB".
RString FormatByteSize(unsigned int value);
/// 64-bit form: from 10200547328 bytes (9.5 GB) without decimals.
RString FormatByteSize(unsigned long long value);
/// Signed 64-bit form: the unit is chosen by the magnitude, the signed value is printed
/// ("%d B" prints the low 32 bits as a signed number).
RString FormatByteSize(long long value);
