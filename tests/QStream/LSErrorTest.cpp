// LSErrorText and LSErrorFromWin32.
#include <gtest/gtest.h>

#include "El/QStream/lsError.hpp"
#include "tests/support/recordingFrame.hpp"

// Each defined code maps to its own text. Codes 1 and 7 both read "No such file", and 12 reads
// "Unknown error". The frame stays empty after the loop, so none of these codes reports an error
// while its text is looked up.
TEST(LSErrorTest, TextsOfEveryCode)
{
  struct Case
  {
    int code;
    const char *text;
  } cases[] = {
    {0, "No error"},           {1, "No such file"},        {2, "Bad file (CRC, ...)"}, {3, "Bad file structure"},
    {4, "Unsupported format"}, {5, "Version is too new"},  {6, "Version is too old"},  {7, "No such file"},
    {8, "Access denied"},      {9, "Disk error"},          {10, "No entry"},           {12, "Unknown error"},
  };
  RecordingFrame frame;
  for (const Case &c : cases) EXPECT_STREQ(c.text, LSErrorText(static_cast<LSError>(c.code))) << c.code;
  EXPECT_TRUE(frame.Entries().empty());
}

// Codes 11, 13 and -1 are not in the table above. Each still returns "Unknown error", but it also
// reports exactly one ReportError whose text has a file-and-line prefix ending in ") : LSError".
TEST(LSErrorTest, UndefinedCodesAreReported)
{
  for (int code : {11, 13, -1})
  {
    // A new frame for each code makes the check for exactly one entry apply to that code alone.
    RecordingFrame frame;
    EXPECT_STREQ("Unknown error", LSErrorText(static_cast<LSError>(code)));
    std::vector<RecordingFrame::Entry> entries = frame.Entries();
    ASSERT_EQ(1u, entries.size()) << code;
    EXPECT_EQ("ReportError", entries[0].operation);
    EXPECT_NE(std::string::npos, entries[0].text.find("lsError.cpp(")) << entries[0].text;
    EXPECT_NE(std::string::npos, entries[0].text.find(") : LSError")) << entries[0].text;
  }
}

// Several Windows codes share one LSError: 5, 19, 32, 33 and 65 all give access denied, and 23, 29
// and 30 give disk error. Codes with no mapping, including 0, 3, 112 and -1, give LSUnknownError.
TEST(LSErrorTest, WindowsCodes)
{
  struct Case
  {
    int win;
    LSError expected;
  } cases[] = {
    {2, LSFileNotFound}, {5, LSAccessDenied}, {19, LSAccessDenied}, {32, LSAccessDenied}, {33, LSAccessDenied},
    {65, LSAccessDenied}, {23, LSDiskError}, {29, LSDiskError}, {30, LSDiskError}, {39, LSDiskFull},
    {0, LSUnknownError}, {3, LSUnknownError}, {112, LSUnknownError}, {-1, LSUnknownError},
  };
  for (const Case &c : cases) EXPECT_EQ(c.expected, LSErrorFromWin32(c.win)) << c.win;
}
