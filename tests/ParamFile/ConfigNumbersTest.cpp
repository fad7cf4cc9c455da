// Number syntax of configuration values: the same answers in every build.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "El/ParamFile/configNumbers.hpp"

namespace
{
// One integer text with the success flag and value ParseConfigInt must give.
struct IntCase
{
  const char *text;
  bool ok;
  int value;
};

TEST(ConfigNumbersTest, IntSyntax)
{
  // A hex text keeps only its low 32 bits, so "0x100000001" gives 1, while a decimal text past the
  // int range clamps to INT_MAX or INT_MIN.
  const IntCase cases[] = {
    {"12", true, 12},
    {"-7", true, -7},
    {"+7", true, 7},
    {"010", true, 10},        // leading zeros stay decimal
    {"0x10", true, 16},
    {"0X1f", true, 31},
    {"0xFFFFFFFF", true, -1}, // hex wraps in 32 bits
    {"0x100000001", true, 1},
    {"2147483647", true, INT_MAX},
    {"2147483648", true, INT_MAX},  // clamped in 32 bits whatever the width of long
    {"99999999999", true, INT_MAX},
    {"-2147483649", true, INT_MIN},
    {"  5", true, 5},         // leading white space as strtol skips it
    {"", false, 0},
    {"5 ", false, 0},         // trailing text: no number
    {"-0x10", false, 0},      // a sign makes hex no number
    {"0x", false, 0},
    {"0xg", false, 0},
    {"1.5", false, 0},
    {"abc", false, 0},
  };
  for (const IntCase &c : cases)
  {
    // The flag starts as the opposite of the expected answer, so a parser that never writes it
    // fails the check.
    bool ok = !c.ok;
    int value = ParseConfigInt(c.text, ok);
    EXPECT_EQ(c.ok, ok) << c.text;
    EXPECT_EQ(c.value, value) << c.text;
  }
}

struct FloatCase
{
  const char *text;
  bool ok;
  float value;
};

TEST(ConfigNumbersTest, FloatSyntax)
{
  // A "db" value is decibels turned into a ratio, 10^(x/20): db20 gives 10, db0 gives 1, and db-6
  // gives 10^(-0.3), about 0.501.
  const FloatCase cases[] = {
    {"1.5", true, 1.5f},
    {"-2.25", true, -2.25f},
    {"1e3", true, 1000.0f},
    {"1E-2", true, 0.01f},
    {".5", true, 0.5f},
    {"5.", true, 5.0f},
    {"12", true, 12.0f},
    {"0.1", true, 0.1f},
    {"db-6", true, 0.50118721f},
    {"db0", true, 1.0f},
    {"db20", true, 10.0f},
    // What some C runtimes also read as numbers is not a number here.
    {"0x1p3", false, 0.0f},
    {"inf", false, 0.0f},
    {"-INFINITY", false, 0.0f},
    {"nan", false, 0.0f},
    {"1d5", false, 0.0f},
    {"1e", false, 0.0f},
    {"1e+", false, 0.0f},
    {".", false, 0.0f},
    {"", false, 0.0f},
    {"1.5x", false, 0.0f},
    // Text that only begins like a decibel value is no number.
    {"dbsaves", false, 0.0f},
    {"db", false, 0.0f},
    {"db-6x", false, 0.0f},
    {"DB6", false, 0.0f},
  };
  for (const FloatCase &c : cases)
  {
    // As with integers, the flag starts opposite to the expected one so that it must really be
    // written.
    bool ok = !c.ok;
    float value = ParseConfigFloat(c.text, ok);
    EXPECT_EQ(c.ok, ok) << c.text;
    EXPECT_FLOAT_EQ(c.value, value) << c.text;
  }
}

// Out-of-range decimals still count as numbers: 1e999 gives infinity, 1e-999 gives 0, and -1e999
// read as a double gives negative infinity.
TEST(ConfigNumbersTest, OutOfRangeDecimalsSaturate)
{
  bool ok = false;
  EXPECT_TRUE(std::isinf(ParseConfigFloat("1e999", ok)));
  EXPECT_TRUE(ok);
  EXPECT_EQ(0.0f, ParseConfigFloat("1e-999", ok));
  EXPECT_TRUE(ok);
  double value = 0;
  EXPECT_TRUE(ParseConfigDecimal("-1e999", value));
  EXPECT_TRUE(std::isinf(value) && value < 0);
}

// Exact halves go to the even neighbour (2.5 gives 2, -1.5 gives -2), values past the int range
// clamp to INT_MAX or INT_MIN, and NaN gives 0.
TEST(ConfigNumbersTest, RoundsHalvesToEven)
{
  const struct
  {
    double value;
    int rounded;
  } cases[] = {
    {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {2.4999, 2}, {2.5001, 3},
    {3e9, INT_MAX}, {-3e9, INT_MIN}, {NAN, 0}, {INFINITY, INT_MAX},
  };
  for (const auto &c : cases) EXPECT_EQ(c.rounded, ConfigRoundToInt(c.value)) << c.value;
}

// The output is like printf's %g, but the exponent always has at least two digits; 1e100 keeps all
// three.
TEST(ConfigNumbersTest, FormatsLikeGWithTwoDigitExponents)
{
  const struct
  {
    double value;
    int precision;
    const char *text;
  } cases[] = {
    {1e10, 6, "1e+10"},
    {1.5e-7, 6, "1.5e-07"},
    {1e100, 6, "1e+100"},
    {0.5, 6, "0.5"},
    {1.0 / 3.0, 8, "0.33333333"},
    {static_cast<float>(1.0 / 3.0), 8, "0.33333334"},
    {123456789.0, 8, "1.2345679e+08"},
    {INFINITY, 6, "inf"},
    {-INFINITY, 8, "-inf"},
    {NAN, 6, "nan"},
  };
  for (const auto &c : cases)
  {
    char buffer[64];
    int length = FormatConfigFloat(buffer, sizeof(buffer), c.value, c.precision);
    EXPECT_STREQ(c.text, buffer);
    // The returned length is the length of the written text.
    EXPECT_EQ(static_cast<int>(std::string(c.text).size()), length);
  }
}

// A 4-byte buffer holds three characters and the terminator, so 123456 is cut to "123".
TEST(ConfigNumbersTest, FormatCutsToTheBuffer)
{
  char buffer[4];
  FormatConfigFloat(buffer, sizeof(buffer), 123456.0, 6);
  EXPECT_STREQ("123", buffer);
}
} // namespace
