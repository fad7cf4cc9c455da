// Tests of uidriver's command line and of the text helpers of its rules and transcript.
#include "tools/uidriver/driverOptions.hpp"

#include <gtest/gtest.h>

TEST(DriverOptionsTest, CommandLine)
{
  DriverOptions options;
  std::wstring error;
  // --press splits at the first = into a match, which may be empty, and buttons separated by ;,
  // with #1001 kept as text. --set takes a #number as the control id and keeps the text after the
  // next = whole. Every argument after -- is left unparsed.
  ASSERT_TRUE(ParseDriverOptions({L"--transcript", L"t.txt", L"--press", L"Upgrade=Yes", L"--press", L"=OK;#1001",
                                  L"--set", L"folder=#1011=C:\\Games", L"--wait-for", L"in use=Z:\\closed", L"--default", L"No", L"--class", L"Vedro Setup",
                                  L"--timeout", L"2.5", L"--any", L"--again", L"--snap", L"Z:\\shots", L"--env", L"TEMP=C:\\T=1", L"--",
                                  L"setup.exe", L"--press", L"-debug"},
                                 options, error)) << std::string(error.begin(), error.end());
  EXPECT_EQ(L"t.txt", options.transcript);
  ASSERT_EQ(2u, options.pressRules.size());
  EXPECT_EQ(L"Upgrade", options.pressRules[0].match);
  EXPECT_EQ(std::vector<std::wstring>({L"Yes"}), options.pressRules[0].buttons);
  EXPECT_EQ(L"", options.pressRules[1].match);
  EXPECT_EQ(std::vector<std::wstring>({L"OK", L"#1001"}), options.pressRules[1].buttons);
  ASSERT_EQ(1u, options.setRules.size());
  EXPECT_EQ(1011, options.setRules[0].controlId);
  EXPECT_EQ(L"C:\\Games", options.setRules[0].text);
  ASSERT_EQ(1u, options.waitRules.size());
  EXPECT_EQ(L"in use", options.waitRules[0].match);
  EXPECT_EQ(L"Z:\\closed", options.waitRules[0].text);
  EXPECT_EQ(L"No", options.defaultButton);
  // The classes list starts with #32770, and --class appends to it.
  EXPECT_EQ(std::vector<std::wstring>({L"#32770", L"Vedro Setup"}), options.classes);
  EXPECT_DOUBLE_EQ(2.5, options.timeoutSeconds);
  EXPECT_TRUE(options.anyProcess);
  EXPECT_TRUE(options.answerAgain);
  EXPECT_EQ(L"Z:\\shots", options.snapFolder);
  ASSERT_EQ(1u, options.environment.size());
  EXPECT_EQ(L"TEMP", options.environment[0].first);
  EXPECT_EQ(L"C:\\T=1", options.environment[0].second) << "the value runs from the first \"=\"";
  EXPECT_EQ(std::vector<std::wstring>({L"setup.exe", L"--press", L"-debug"}), options.command)
    << "everything after -- belongs to the program";
}

TEST(DriverOptionsTest, WrongCommandLines)
{
  // Each line must fail with a non-empty error. A transcript and a program after -- are both
  // required, and each option's value must have its form: a non-empty match and value, a #number
  // for --set, and a positive number for --timeout.
  const std::vector<std::vector<std::wstring>> cases = {
    {L"--", L"setup.exe"},                                        // no transcript
    {L"--transcript", L"t"},                                      // no program
    {L"--transcript", L"t", L"--press", L"NoEquals", L"--", L"p"},
    {L"--transcript", L"t", L"--press", L"a=", L"--", L"p"},
    {L"--transcript", L"t", L"--set", L"a=1011=x", L"--", L"p"},  // the control needs "#"
    {L"--transcript", L"t", L"--timeout", L"0", L"--", L"p"},
    {L"--transcript", L"t", L"--timeout", L"soon", L"--", L"p"},
    {L"--transcript", L"t", L"--bogus", L"--", L"p"},
    {L"--transcript", L"t", L"--wait-for", L"in use", L"--", L"p"},  // --wait-for needs MATCH=FILE
    {L"--transcript", L"t", L"--wait-for", L"in use=", L"--", L"p"},
    {L"--transcript", L"t", L"--snap"},                           // --snap needs a folder
    {L"--transcript", L"t", L"--env", L"TEMP", L"--", L"p"},      // --env needs NAME=VALUE
    {L"--transcript", L"t", L"--env", L"=x", L"--", L"p"},
    {L"--transcript"},
  };
  for (const auto &args : cases)
  {
    DriverOptions options;
    std::wstring error;
    // Only the argument count is printed, because std::wstring cannot go to the stream as is.
    EXPECT_FALSE(ParseDriverOptions(args, options, error)) << args.size() << " args";
    EXPECT_FALSE(error.empty());
  }
}

TEST(DriverOptionsTest, TextHelpers)
{
  EXPECT_TRUE(ContainsNoCase(L"Setup is already INSTALLED", L"already installed"));
  // An empty needle is found in any text.
  EXPECT_TRUE(ContainsNoCase(L"anything", L""));
  EXPECT_FALSE(ContainsNoCase(L"abc", L"abcd"));

  // Blanks at both ends are trimmed, a single & is dropped, and && becomes one &; a lone & leaves
  // nothing.
  EXPECT_EQ(L"Next >", PlainButtonText(L" &Next > "));
  EXPECT_EQ(L"Save & Exit", PlainButtonText(L"Save && E&xit"));
  EXPECT_EQ(L"", PlainButtonText(L"&"));

  // An argument is wrapped in quotes when it is empty or holds a space or a quote. Backslashes are
  // doubled only when they come before a quote: a\\"b gives a, four backslashes, one backslash
  // escaping the quote, then b.
  struct { const wchar_t *arg, *quoted; } quotes[] = {
    {L"plain", L"plain"},
    {L"", L"\"\""},
    {L"with space", L"\"with space\""},
    {L"C:\\Program Files\\", L"\"C:\\Program Files\\\\\""}, // backslashes before the closing quote double
    {L"say \"hi\"", L"\"say \\\"hi\\\"\""},
    {L"a\\\\\"b", L"\"a\\\\\\\\\\\"b\""},
  };
  for (const auto &q : quotes) EXPECT_EQ(q.quoted, QuoteArgument(q.arg)) << q.arg;

  // The text is wrapped in quotes, with backslash, quote, line feed, carriage return and tab
  // written as C-style escapes.
  EXPECT_EQ(L"\"a\\\\b \\\"c\\\"\\n\\r\\t\"", EscapeForTranscript(L"a\\b \"c\"\n\r\t"));
}

TEST(DriverOptionsTest, PressOnceRulesAnswerOneWindow)
{
  DriverOptions options;
  std::wstring error;
  ASSERT_TRUE(ParseDriverOptions({L"--transcript", L"t", L"--press-once", L"damaged=Retry", L"--press", L"damaged=Abort",
                                  L"--", L"setup.exe"},
                                 options, error));
  ASSERT_EQ(2u, options.pressRules.size());
  EXPECT_TRUE(options.pressRules[0].once);
  EXPECT_FALSE(options.pressRules[1].once);
  // The match ignores case and takes the first fitting rule; a rule marked once is used up, so
  // later windows fall to the Abort rule, which stays.
  EXPECT_EQ(std::vector<std::wstring>({L"Retry"}), TakePressRule(options.pressRules, L"The file is DAMAGED"));
  EXPECT_EQ(std::vector<std::wstring>({L"Abort"}), TakePressRule(options.pressRules, L"The file is damaged"));
  EXPECT_EQ(std::vector<std::wstring>({L"Abort"}), TakePressRule(options.pressRules, L"The file is damaged"));
  // When no rule matches, the result is an empty button list.
  EXPECT_TRUE(TakePressRule(options.pressRules, L"Something else").empty());
}
