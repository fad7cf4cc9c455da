// Number syntax of configuration values, independent of the C runtime's extensions.
#include "El/ParamFile/configNumbers.hpp"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace
{
bool IsConfigSpace(char c)
{
  // The same six bytes as the C runtime's isspace in the default locale, tested directly so that
  // the active locale never changes the answer.
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

const char *SkipSpace(const char *text)
{
  while (IsConfigSpace(*text)) ++text;
  return text;
}

int HexDigit(char c)
{
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
} // namespace

int ParseConfigHex(const char *text, bool &ok)
{
  ok = false;
  // Needs at least one hex digit after the prefix, so "0x" alone is refused. No sign or white
  // space is accepted before the "0".
  if (text[0] != '0' || (text[1] != 'x' && text[1] != 'X') || HexDigit(text[2]) < 0) return 0;
  uint32_t value = 0;
  const char *p = text + 2;
  // Unsigned arithmetic wraps modulo 2^32, so "0x100000001" gives 1.
  for (; HexDigit(*p) >= 0; ++p) value = value * 16u + static_cast<uint32_t>(HexDigit(*p));
  if (*p != 0) return 0;
  ok = true;
  // A value with the top bit set comes out negative: "0xFFFFFFFF" gives -1.
  return static_cast<int>(value);
}

int ParseConfigInt(const char *text, bool &ok)
{
  ok = false;
  if (!text || !*text) return 0;
  // Decimal as a 32-bit strtol reads it: white space, sign, digits, clamped on overflow.
  const char *p = SkipSpace(text);
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  if (IsDigit(*p))
  {
    int64_t value = 0;
    for (; IsDigit(*p); ++p)
    {
      // Digits past 2^32 are still consumed but no longer added, so the sum cannot overflow yet
      // stays beyond the int range. For example, "99999999999" stops growing near 1e10 and is then
      // clamped to INT_MAX.
      if (value <= INT64_C(0x100000000)) value = value * 10 + (*p - '0');
    }
    if (*p == 0)
    {
      if (negative) value = -value;
      ok = true;
      if (value > INT_MAX) return INT_MAX;
      if (value < INT_MIN) return INT_MIN;
      return static_cast<int>(value);
    }
  }
  // Reached when the decimal reading fails or leaves text behind. For example, "0x1F" stops at 'x'
  // and then reads as hex 31.
  return ParseConfigHex(text, ok);
}

bool ParseConfigDecimal(const char *text, double &value)
{
  value = 0.0;
  if (!text) return false;
  const char *start = SkipSpace(text);
  const char *p = start;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  // from_chars accepts no '+' sign, so it is given only the digits. The sign is applied at the
  // end.
  const char *number = p;
  int digits = 0;
  for (; IsDigit(*p); ++p) ++digits;
  if (*p == '.')
  {
    for (++p; IsDigit(*p); ++p) ++digits;
  }
  // Refuses texts with no digit before the exponent, such as ".", "-" or "e5".
  if (digits == 0) return false;
  if (*p == 'e' || *p == 'E')
  {
    const char *e = p + 1;
    if (*e == '-' || *e == '+') ++e;
    // An exponent letter must be followed by at least one digit, so "1e" and "1e+" are refused.
    if (!IsDigit(*e)) return false;
    while (IsDigit(*e)) ++e;
    p = e;
  }
  if (*p != 0) return false;
  double parsed = 0.0;
  std::from_chars_result r = std::from_chars(number, p, parsed, std::chars_format::general);
  // Out of range: from_chars leaves the value unset; strtod would give HUGE_VAL or 0.
  if (r.ec == std::errc::result_out_of_range)
  {
    const char *e = number;
    while (*e && *e != 'e' && *e != 'E') ++e;
    // A '-' right after the exponent letter means underflow ("1e-400" gives 0.0). Any other
    // out-of-range text overflows ("1e400" gives HUGE_VAL, or its negative with a leading '-').
    bool tiny = *e && e[1] == '-';
    parsed = tiny ? 0.0 : HUGE_VAL;
  }
  else if (r.ec != std::errc() || r.ptr != p)
  {
    return false;
  }
  value = negative ? -parsed : parsed;
  return true;
}

float ParseConfigDecibels(const char *text, bool &ok)
{
  ok = false;
  // Only a lowercase prefix is accepted. For example, "db-20" gives x = -20, scaled = -1, and a
  // result of 0.1.
  if (!text || text[0] != 'd' || text[1] != 'b') return 0.0f;
  double x = 0.0;
  if (!ParseConfigDecimal(text + 2, x)) return 0.0f;
  ok = true;
  // Each step is rounded to a float as the format defines it (volatile: no excess precision).
  volatile float scaled = static_cast<float>(x) * 0.05f;
  volatile float result = static_cast<float>(std::pow(10.0, static_cast<double>(scaled)));
  return result;
}

float ParseConfigFloat(const char *text, bool &ok)
{
  ok = false;
  if (!text || !*text) return 0.0f;
  double value = 0.0;
  if (ParseConfigDecimal(text, value))
  {
    ok = true;
    volatile float rounded = static_cast<float>(value);
    return rounded;
  }
  // Decibels are tried only after the decimal syntax fails, so "db6" is never read as a plain
  // number.
  return ParseConfigDecibels(text, ok);
}

int ConfigRoundToInt(double value)
{
  if (std::isnan(value)) return 0;
  // For example, 2.5 rounds to 2 and 3.5 rounds to 4.
  double r = std::nearbyint(value); // the default rounding mode: to nearest, halves to even
  // The comparisons are made on the double, before any cast, so values at or past the limits never
  // reach an out-of-range conversion.
  if (r >= 2147483647.0) return INT_MAX;
  if (r <= -2147483648.0) return INT_MIN;
  return static_cast<int>(r);
}

int FormatConfigFloat(char *buffer, int size, double value, int precision)
{
  // A non-positive size writes nothing, not even a terminator.
  if (size <= 0) return 0;
  if (std::isnan(value))
    std::snprintf(buffer, static_cast<size_t>(size), "nan");
  else if (std::isinf(value))
    std::snprintf(buffer, static_cast<size_t>(size), value < 0 ? "-inf" : "inf");
  else
    std::snprintf(buffer, static_cast<size_t>(size), "%.*g", precision, value);
  buffer[size - 1] = 0;
  // Some C runtimes write three exponent digits; the text always has at least two and no more.
  char *e = std::strchr(buffer, 'e');
  if (e && (e[1] == '+' || e[1] == '-'))
  {
    char *digits = e + 2;
    char *first = digits;
    while (first[0] == '0' && IsDigit(first[1]) && IsDigit(first[2])) ++first;
    if (first != digits) std::memmove(digits, first, std::strlen(first) + 1);
  }
  return static_cast<int>(std::strlen(buffer));
}
