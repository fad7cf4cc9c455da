// Tests of the wide-to-narrow conversions of the setup programs.
#include "Setup/Common/textConvert.hpp"

#include <gtest/gtest.h>

TEST(TextConvertTest, WideToNarrow)
{
  EXPECT_STREQ("caf\xC3\xA9", WideToUtf8(L"caf\u00E9"));
  EXPECT_STREQ("setup.csv", WideToAnsi(L"setup.csv"));
  EXPECT_STREQ("", WideToAnsi(nullptr));
}
