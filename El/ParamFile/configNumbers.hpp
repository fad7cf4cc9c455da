// Number syntax of configuration values: int, hex, float and decibel texts, rounding, formatting.
#pragma once

/// @name Number syntax
/// These functions give the same answers in every build: the decimal syntax is fixed here and
/// not left to the C runtime (no hexadecimal floats, infinities, NaNs or exponent letters other
/// than e and E), and ints are 32-bit whatever the width of `long`. Leading white space is
/// skipped as the C conversions do; trailing text makes the text no number.
/// @{

/// A decimal int: optional sign and digits, clamped to the 32-bit range; else a hex int
/// (ParseConfigHex). `ok` is false (result 0) for an empty text or any other text.
int ParseConfigInt(const char *text, bool &ok);

/// "0x" or "0X" and hex digits up to the end, accumulated in 32 bits (wrapping). `ok` is false
/// (result 0) for any other text, a sign included.
int ParseConfigHex(const char *text, bool &ok);

/// A decimal float (sign, digits, point, fraction, exponent) rounded to 32 bits; else a decibel
/// value (ParseConfigDecibels). `ok` is false (result 0.0) for an empty text or any other text.
float ParseConfigFloat(const char *text, bool &ok);

/// "db" (lower case) followed by a decimal number x: 10^(x * 0.05) as a float. Any other text,
/// also "db" followed by something that is not wholly a number (such as "dbsaves"), is refused:
/// `ok` false and 0.0.
float ParseConfigDecibels(const char *text, bool &ok);

/// True when the whole text (after leading white space) is a decimal number as
/// ParseConfigFloat reads it; `value` receives it as a double.
bool ParseConfigDecimal(const char *text, double &value);

/// @}

/// The nearest int, halves to even; values beyond the 32-bit range are clamped, NaN gives 0.
int ConfigRoundToInt(double value);

/// Formats `value` like printf's "%.*g" with `precision` digits into `buffer` of `size` bytes,
/// always terminated, with the exponent written with at least two digits and no more
/// ("1e+10", never "1e+010"), and non-finite values as "inf", "-inf" and "nan".
/// Answers the length of the text.
int FormatConfigFloat(char *buffer, int size, double value, int precision);
