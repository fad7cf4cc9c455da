// Tests of the logging and error frame: report shapes, routing, the 511-char line, thread checks.
#include "Es/Framework/appFrame.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "tests/support/recordingFrame.hpp"

namespace
{
// Passes the variable arguments on to FrameFormatLine and returns the text it formatted.
std::string FormatLine(const char *format, ...)
{
  MessageBuffer buffer;
  va_list args;
  va_start(args, format);
  FrameFormatLine(buffer, format, args);
  va_end(args);
  return buffer.Text();
}

// Restores MainThreadId after a test that changes it.
struct MainThreadGuard
{
  // Captured when the guard is built, before the test writes MainThreadId.
  FrameThreadId saved = MainThreadId;
  ~MainThreadGuard() { MainThreadId = saved; }
};
} // namespace

TEST(AppFrameTest, ReportShapes)
{
  RecordingFrame frame;
  // Reports made with a file and line come out as "file(line) : text", and assertions are wrapped
  // as "Assertion failed '...'".
  FrameReportAssertAt("Es/Containers/array", 451, "ch->null1==0");
  FrameReportErrorAt("Es/Containers/array", 784, "Error: can't resize AutoArray to negative size!");
  // The line of the failing FrameAssert just below, which the third entry must name.
  int line = __LINE__ + 1;
  FrameAssert(1 + 1 == 3);
  // A true assertion reports nothing, which is why exactly three entries are expected.
  FrameAssert(2 + 2 == 4);

  std::vector<RecordingFrame::Entry> entries = frame.Entries();
  ASSERT_EQ(3u, entries.size());
  for (const RecordingFrame::Entry &e : entries) EXPECT_EQ("ReportError", e.operation);
  EXPECT_EQ("Es/Containers/array(451) : Assertion failed 'ch->null1==0'", entries[0].text);
  EXPECT_EQ("Es/Containers/array(784) : Error: can't resize AutoArray to negative size!", entries[1].text);
  EXPECT_EQ(std::string(__FILE__) + "(" + std::to_string(line) + ") : Assertion failed '1 + 1 == 3'", entries[2].text);
}

TEST(AppFrameTest, EntryPointsReachTheirOperation)
{
  RecordingFrame frame;
  FrameLogText("a %d", 1);
  FrameLogError("b %d", 2);
  FrameLogAux("c %d", 3);
  FrameReportError("d %d", 4);
  FrameReportAux("e %d", 5);
  FrameReportWarning("f %d", 6);
  // Only the coded report carries its code; every other entry point records 0.
  FrameReportErrorCoded(3, "g %d", 7);
  FrameReportFailure("h %d", 8);

  struct { const char *operation; int code; const char *text; } expected[] = {
    {"LogText", 0, "a 1"}, {"LogError", 0, "b 2"}, {"LogAux", 0, "c 3"}, {"ReportError", 0, "d 4"},
    {"ReportAux", 0, "e 5"}, {"ReportWarning", 0, "f 6"}, {"ReportErrorCoded", 3, "g 7"},
    {"ReportFailure", 0, "h 8"},
  };
  std::vector<RecordingFrame::Entry> entries = frame.Entries();
  ASSERT_EQ(std::size(expected), entries.size());
  for (size_t i = 0; i < entries.size(); ++i)
  {
    EXPECT_EQ(expected[i].operation, entries[i].operation);
    EXPECT_EQ(expected[i].code, entries[i].code);
    EXPECT_EQ(expected[i].text, entries[i].text);
  }
}

TEST(AppFrameTest, LineIsCutAt511CharsAndEndsWithLineFeedWhenItFits)
{
  // The buffer holds 511 characters; the line feed is added only when there is room, so 510
  // characters plus "\n" fill it, 511 leave no room for it, and 2000 are cut to 511.
  struct { const char *name; size_t length; std::string expected; } cases[] = {
    {"short", 3, std::string(3, 'x') + "\n"},
    {"510 chars get the line end", 510, std::string(510, 'x') + "\n"},
    {"511 chars fill the buffer", 511, std::string(511, 'x')},
    {"longer texts are cut", 2000, std::string(511, 'x')},
  };
  for (const auto &c : cases)
    EXPECT_EQ(c.expected, FormatLine("%s", std::string(c.length, 'x').c_str())) << c.name;
}

TEST(AppFrameTest, FormatLimitedNeverPassesItsBuffer)
{
  char buffer[24];
  std::memset(buffer, '#', sizeof(buffer));
  auto format = [&](size_t size, const char *fmt, ...) {
    va_list args;
    va_start(args, fmt);
    FormatLimitedV(buffer, size, fmt, args);
    va_end(args);
  };
  // With size 16 at most 15 characters and the terminating zero are written: "abcdefghijklmno",
  // and the bytes from index 16 on keep their '#'.
  format(16, "%s-%d", "abcdefghijklmnopqrstuvwxyz", 12345);
  EXPECT_STREQ("abcdefghijklmno", buffer);
  for (size_t i = 16; i < sizeof(buffer); ++i) EXPECT_EQ('#', buffer[i]) << i;
  // Exactly 15 characters fill the 16-byte limit with the zero included.
  format(16, "%s", "exactly fifteen");
  EXPECT_STREQ("exactly fifteen", buffer);
}

#ifndef _WIN32
// Natively the default frame writes to standard error.
TEST(AppFrameTest, DefaultFrameWritesOneLinePerReportAndIgnoresTheCode)
{
  testing::internal::CaptureStderr();
  FrameLogText("value %d", 5);
  // The code 3 does not appear in the output, which matches the plain text line.
  FrameReportErrorCoded(3, "value %d", 5);
  EXPECT_EQ("value 5\nvalue 5\n", testing::internal::GetCapturedStderr());
}
#endif

TEST(AppFrameTest, MainThreadChecks)
{
  MainThreadGuard guard;
  // Zero means no main thread is recorded, so every thread counts as the main one.
  MainThreadId = 0;
  bool otherThreadIsMain = false;
  std::thread([&] { otherThreadIsMain = FrameIsMainThread(); }).join();
  EXPECT_TRUE(otherThreadIsMain) << "with no main thread recorded every thread is the main one";
  EXPECT_EQ(0u, AppFrameDefault.GetMainThreadId());

  // SetMainThread records the calling thread and returns its id.
  FrameThreadId self = AppFrameDefault.SetMainThread();
  EXPECT_EQ(self, MainThreadId);
  EXPECT_EQ(self, FrameCurrentThreadId());
  EXPECT_TRUE(FrameIsMainThread());
  EXPECT_TRUE(FrameIsMainThreadId(self));
  // Any id other than the recorded one is not the main thread.
  EXPECT_FALSE(FrameIsMainThreadId(self + 1));
  std::thread([&] { otherThreadIsMain = FrameIsMainThread(); }).join();
  EXPECT_FALSE(otherThreadIsMain);
}

TEST(AppFrameTest, CheckThreadClaimsAnEmptySlot)
{
  // A zero slot is claimed by the first thread that checks it; that thread passes again, and any
  // other thread is then refused.
  FrameThreadId slot = 0;
  EXPECT_TRUE(FrameCheckThread(&slot));
  EXPECT_EQ(FrameCurrentThreadId(), slot);
  EXPECT_TRUE(FrameCheckThread(&slot));
  bool other = true;
  std::thread([&] { other = FrameCheckThread(&slot); }).join();
  EXPECT_FALSE(other);
}

namespace
{
// Records the diagnostic lines of FrameDiagTextWrapped.
class DiagFrame : public RecordingFrame
{
public:
  // Keeps each line with the position and values FrameDiagTextWrapped passed.
  struct Line { int y; int b; int c; std::string text; };
  std::vector<Line> lines;
  void DiagTextLine(int y, int b, int c, const char *text) override { lines.push_back({y, b, c, text}); }
};
} // namespace

TEST(AppFrameTest, DiagTextWrapped)
{
  // Lines hold up to 80 characters and start at y 100 stepping by 4; the last line goes to 100 + 4
  // * (maxLines - 1), e.g. 116 for 5 lines and 112 for 4, and with 250 characters and maxLines 2
  // the lines after the first all land on 104.
  std::string x80(80, 'x');
  struct Case { const char *name; std::string text; int maxLines; std::vector<std::pair<int, std::string>> lines; };
  Case cases[] = {
    {"no breaks: cut at 80, last line at the bottom", std::string(200, 'x'), 5,
     {{100, x80}, {104, x80}, {116, std::string(40, 'x')}}},
    {"line feeds", "one\ntwo\nthree", 3, {{100, "one"}, {104, "two"}, {108, "three"}}},
    {"short text goes to the last line", "short", 4, {{112, "short"}}},
    {"break at the last blank within 80", std::string(70, 'a') + " " + std::string(20, 'b'), 2,
     {{100, std::string(70, 'a')}, {104, std::string(20, 'b')}}},
    {"lines beyond maxLines share the last position", std::string(250, 'y'), 2,
     {{100, std::string(80, 'y')}, {104, std::string(80, 'y')}, {104, std::string(80, 'y')}, {104, std::string(10, 'y')}}},
  };
  for (const Case &c : cases)
  {
    DiagFrame frame;
    // 7 is expected back as c on every line, and 100 is the first line's y.
    FrameDiagTextWrapped(7, c.text.c_str(), 100, c.maxLines);
    ASSERT_EQ(c.lines.size(), frame.lines.size()) << c.name;
    for (size_t i = 0; i < c.lines.size(); ++i)
    {
      EXPECT_EQ(c.lines[i].first, frame.lines[i].y) << c.name << " line " << i;
      EXPECT_EQ(c.lines[i].second, frame.lines[i].text) << c.name << " line " << i;
      EXPECT_EQ(0, frame.lines[i].b);
      EXPECT_EQ(7, frame.lines[i].c);
    }
  }
}

TEST(AppFrameTest, DiagTextIsFormattedAndCut)
{
  struct Frame : RecordingFrame
  {
    int a = 0;
    std::string text;
    // Captures the value and the already formatted text that FrameDiagText hands over.
    void DiagText(int value, const char *t) override { a = value; text = t; }
  } frame;
  FrameDiagText(9, "%s %d", "n", 4);
  EXPECT_EQ(9, frame.a);
  EXPECT_EQ("n 4", frame.text);
  // 600 characters are cut to 511, the same limit as for log lines.
  FrameDiagText(1, "%s", std::string(600, 'z').c_str());
  EXPECT_EQ(std::string(511, 'z'), frame.text);
}
