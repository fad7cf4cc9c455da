// A log's lines kept in the file's own bytes: where each ends, what it decodes to, and what it
// writes again beside the lines a program adds.
#include "Setup/Common/logLines.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Es/Strings/codePage.hpp"
#include "Setup/Common/uninstallLog.hpp"

namespace
{
/// The texts of the entries that the split finds in `bytes`.
std::vector<std::wstring> Texts(const std::string &bytes)
{
  LogEntries entries = SplitUninstallLog(bytes).entries;
  std::vector<std::wstring> texts;
  for (size_t i = 0; i < entries.size(); ++i) texts.push_back(entries.Text(i));
  return texts;
}
} // namespace

TEST(LogLinesTest, EachLineEndsAtItsLineFeedOrAtTheEndOfTheBytes)
{
  struct Case
  {
    const char *name;
    std::string bytes;
    std::vector<std::wstring> texts;
  } cases[] = {
    {"CR LF", "Game\r\nF:a\r\nF:bc\r\n", {L"F:a", L"F:bc"}},
    {"LF only", "Game\nF:a\nF:bc\n", {L"F:a", L"F:bc"}},
    {"both in one log", "Game\r\nF:a\nF:bc\r\nF:d\n", {L"F:a", L"F:bc", L"F:d"}},
    {"the shortest lines back to back", "G\nF:a\nF:b\r\nF:c\n", {L"F:a", L"F:b", L"F:c"}},
    {"no line end at all: from the first byte to the last", "F:a", {L"F:a"}},
    {"no line end at all, a CR last", "F:a\r", {L"F:a"}},
    {"one CR before the LF goes, one more stays", "Game\r\nF:a\r\r\nF:b\r\n", {L"F:a\r", L"F:b"}},
    {"a lone CR inside stays", "Game\r\nF:a\rb\r\nF:c\r\n", {L"F:a\rb", L"F:c"}},
    {"behind a byte-order mark", "\xEF\xBB\xBFGame\r\nF:a\r\n", {L"F:a"}},
    {"between lines that are no entry", "Game\r\n\r\nZ:x\r\nF:a\r\n\n", {L"F:a"}},
    {"a char of three bytes last", "Game\nF:\xE6\xB8\xB8\n", {L"F:\u6E38"}},
  };
  for (const Case &c : cases) EXPECT_EQ(c.texts, Texts(c.bytes)) << c.name;
}

TEST(LogLinesTest, ALineIsWrittenInTheBytesItsSizeSays)
{
  // A line of the file at offset 0, and added lines whose indexes start at 0 too.
  LogLines lines(std::string("F:C:\\\xC3\xA9\r\nF:b\n"));
  std::vector<LogLines::Ref> refs{0, 9};
  for (const wchar_t *added : {L"F:a", L"F:C:\\\u00E9\u6E38", L"F:\U0001F3AE", L""}) refs.push_back(lines.Add(added));
  const std::vector<std::wstring> texts{L"F:C:\\\u00E9", L"F:b", L"F:a", L"F:C:\\\u00E9\u6E38", L"F:\U0001F3AE", L""};
  const std::vector<std::string> written{"F:C:\\\xC3\xA9\r\n", "F:b\r\n", "F:a\r\n", "F:C:\\\xC3\xA9\xE6\xB8\xB8\r\n",
    "F:\xF0\x9F\x8E\xAE\r\n", "\r\n"};
  for (size_t i = 0; i < refs.size(); ++i)
  {
    EXPECT_EQ(texts[i], lines.Text(refs[i])) << i;
    std::string bytes = "x";
    lines.AppendTo(bytes, refs[i]);
    EXPECT_EQ("x" + written[i], bytes) << i;
    EXPECT_EQ(written[i].size() - 2, lines.Utf8Size(refs[i])) << i;
  }
  EXPECT_EQ("F:C:\\\xC3\xA9", lines.FileBytes(0)) << "the file's bytes, its line end left out";
}
