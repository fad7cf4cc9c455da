// Tests of argument substitution into stringtable texts: no printf, no overflow, no rescans.
#include "Setup/Common/textFormat.hpp"

#include <gtest/gtest.h>

TEST(TextFormatTest, NumberedArguments)
{
  struct { const wchar_t *format, *arg1, *arg2, *one, *two; } cases[] = {
    {L"Cannot read %1.", L"C:\\a.dat", L"B", L"Cannot read C:\\a.dat.", L"Cannot read C:\\a.dat."},
    {L"%1 and %1", L"x", L"y", L"x and x", L"x and x"},
    {L"%2 before %1", L"a", L"b", L"%2 before a", L"b before a"},
    {L"100% %s %d %n %", L"a", L"b", L"100% %s %d %n %", L"100% %s %d %n %"}, // other % stay
    {L"%1", L"%1%2", L"!", L"%1%2", L"%1%2"}, // inserted text is not searched again
    {L"", L"a", L"b", L"", L""},
  };
  for (const auto &c : cases)
  {
    CStringW out;
    FormatMessage1(out, c.format, c.arg1);
    EXPECT_EQ(c.one, out) << c.format;
    FormatMessage2(out, c.format, c.arg1, c.arg2);
    EXPECT_EQ(c.two, out) << c.format;
  }
}

TEST(TextFormatTest, PrintfStyleTextsWithoutPrintf)
{
  EXPECT_EQ(L"File C:\\x missing", FormatWithTexts(L"File %s missing", {L"C:\\x"}));
  EXPECT_EQ(L"a-b", FormatWithTexts(L"%s-%s", {L"a", L"b"}));
  EXPECT_EQ(L"a-", FormatWithTexts(L"%s-%s", {L"a"})) << "missing arguments are empty";
  EXPECT_EQ(L"50% %d %n %x %", FormatWithTexts(L"50%% %d %n %x %", {L"unused"})) << "only %s and %% act";
  EXPECT_EQ(L"%s", FormatWithTexts(L"%s", {L"%s"}));
  // A long argument makes a long text: nothing is written past a buffer.
  CStringW huge(L'x', 5000);
  CStringW out = FormatWithTexts(L"[%s]", {huge});
  EXPECT_EQ(5002, out.GetLength());
  EXPECT_EQ(251, LimitLength(out, 251).GetLength());
  EXPECT_EQ(L"ab", LimitLength(L"ab", 251));
}
