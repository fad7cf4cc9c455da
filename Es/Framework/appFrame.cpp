// The default frame, the frame globals and the global report entry points.
#include "Es/Framework/appFrame.hpp"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "Es/Strings/rString.hpp"
#include "Es/Strings/strCopy.hpp"

namespace
{
// Holds the default frame without ever destroying it: reports made by the last static
// destructors still find a live frame.
union DefaultFrameStorage
{
  AppFrameFunctions frame;
  constexpr DefaultFrameStorage() : frame() {}
  // A union never runs its members' destructors, and this empty one does not either, so `frame`
  // stays alive through static destruction.
  ~DefaultFrameStorage() {}
};

DefaultFrameStorage DefaultFrame;

// Every message operation of the default frame ends here.
void WriteDefault(const char *format, va_list args)
{
  MessageBuffer buffer;
  FrameFormatLine(buffer, format, args);
  FrameDebugOutput(buffer.Text());
}

// Chars per line of FrameDiagTextWrapped, and the distance between two lines.
constexpr int WrapWidth = 80;
constexpr int WrapLineStep = 4;
} // namespace

AppFrameFunctions &AppFrameDefault = DefaultFrame.frame;
// Every Frame* entry point below dispatches through this pointer. Pointing it at another frame
// redirects all reports; it starts at the default frame.
AppFrameFunctions *CurrentAppFrameFunctions = &DefaultFrame.frame;
// 0 means no main thread has been set. Until SetMainThread runs, IsMainThread answers true on
// every thread.
FrameThreadId MainThreadId = 0;

void FormatLimitedV(char *buffer, size_t size, const char *format, va_list args)
{
  // C99 runtimes cut at size - 1 and terminate; msvcrt's fills all `size` bytes without a
  // terminator and returns -1. Clearing the last byte gives the same text under both.
  std::vsnprintf(buffer, size, format, args);
  // `size` must be at least 1, or this writes before the buffer.
  buffer[size - 1] = 0;
}

void MessageBuffer::VFormat(const char *format, va_list args) { FormatLimitedV(_text, Size, format, args); }

void MessageBuffer::Append(const char *text) { StrAppendLimited(_text, text, Size); }

void FrameFormatLine(MessageBuffer &buffer, const char *format, va_list args)
{
  buffer.VFormat(format, args);
  buffer.Append("\n");
}

void AppFrameFunctions::LogText(const char *format, va_list args) { WriteDefault(format, args); }
void AppFrameFunctions::LogError(const char *format, va_list args) { WriteDefault(format, args); }
void AppFrameFunctions::LogAux(const char *format, va_list args) { WriteDefault(format, args); }
void AppFrameFunctions::ReportError(const char *format, va_list args) { WriteDefault(format, args); }
void AppFrameFunctions::ReportAux(const char *format, va_list args) { WriteDefault(format, args); }
void AppFrameFunctions::ReportWarning(const char *format, va_list args) { WriteDefault(format, args); }
void AppFrameFunctions::ReportErrorCoded(int, const char *format, va_list args) { WriteDefault(format, args); }
void AppFrameFunctions::ReportFailure(const char *format, va_list args) { WriteDefault(format, args); }
// The default frame shows no diagnostic text, and its value queries below answer 0 or an empty
// RString.
void AppFrameFunctions::DiagText(int, const char *) {}
void AppFrameFunctions::DiagTextLine(int, int, int, const char *) {}
int AppFrameFunctions::GetFrameValue() { return 0; }
RString AppFrameFunctions::GetText() { return RString(); }
int AppFrameFunctions::GetValue2(int, int) { return 0; }
int AppFrameFunctions::GetFlag() { return 0; }

bool AppFrameFunctions::IsMainThread() { return MainThreadId == 0 || MainThreadId == FrameCurrentThreadId(); }

bool AppFrameFunctions::IsMainThreadId(FrameThreadId id) { return id == MainThreadId; }

// Slot value 0 means unclaimed. The first caller claims the slot, and after that only the claiming
// thread gets true.
bool AppFrameFunctions::CheckThread(FrameThreadId *slot)
{
  FrameThreadId self = FrameCurrentThreadId();
  if (*slot == 0)
  {
    *slot = self;
    return true;
  }
  return *slot == self;
}

FrameThreadId AppFrameFunctions::SetMainThread()
{
  MainThreadId = FrameCurrentThreadId();
  return MainThreadId;
}

FrameThreadId AppFrameFunctions::GetMainThreadId() { return MainThreadId; }

// Each entry point forwards its arguments to the frame in use at the time of the call.
#define ES_FORWARD(call)           \
  va_list args;                    \
  va_start(args, format);          \
  CurrentAppFrameFunctions->call;  \
  va_end(args)

void FrameLogText(const char *format, ...) { ES_FORWARD(LogText(format, args)); }
void FrameLogTextV(const char *format, va_list args) { CurrentAppFrameFunctions->LogText(format, args); }
void FrameLogError(const char *format, ...) { ES_FORWARD(LogError(format, args)); }
void FrameLogErrorV(const char *format, va_list args) { CurrentAppFrameFunctions->LogError(format, args); }
void FrameLogAux(const char *format, ...) { ES_FORWARD(LogAux(format, args)); }
void FrameReportError(const char *format, ...) { ES_FORWARD(ReportError(format, args)); }
void FrameReportErrorV(const char *format, va_list args) { CurrentAppFrameFunctions->ReportError(format, args); }
void FrameReportAux(const char *format, ...) { ES_FORWARD(ReportAux(format, args)); }
void FrameReportWarning(const char *format, ...) { ES_FORWARD(ReportWarning(format, args)); }
void FrameReportErrorCoded(int code, const char *format, ...) { ES_FORWARD(ReportErrorCoded(code, format, args)); }
void FrameReportFailure(const char *format, ...) { ES_FORWARD(ReportFailure(format, args)); }

#undef ES_FORWARD

// The text is formatted with no newline added, unlike the log path, and the frame receives only
// the finished text.
void FrameDiagText(int a, const char *format, ...)
{
  MessageBuffer buffer;
  va_list args;
  va_start(args, format);
  buffer.VFormat(format, args);
  va_end(args);
  CurrentAppFrameFunctions->DiagText(a, buffer.Text());
}

void FrameDiagTextLine(int y, int b, int c, const char *format, ...)
{
  MessageBuffer buffer;
  va_list args;
  va_start(args, format);
  buffer.VFormat(format, args);
  va_end(args);
  CurrentAppFrameFunctions->DiagTextLine(y, b, c, buffer.Text());
}

void FrameDiagTextWrapped(int a, const char *text, int y, int maxLines)
{
  char line[WrapWidth + 1];
  int lineNumber = 1;
  int lineY = y;
  const char *rest = text;
  for (;;)
  {
    int length;    // chars of the emitted line
    int skip;      // chars consumed, the break char included
    const char *lineFeed = std::strchr(rest, '\n');
    // A line feed within the first 80 chars ends the line there and is dropped. A remainder of at
    // most 80 chars with no earlier line feed ends the loop.
    if (lineFeed && lineFeed - rest <= WrapWidth)
    {
      length = static_cast<int>(lineFeed - rest);
      skip = length + 1;
    }
    else if (StrLength(rest) <= WrapWidth)
      break;
    else
    {
      // The search takes the last whitespace at index 79 down to 1. Index 0 is never taken, so
      // each line keeps at least one char and `rest` always moves on. For 100 chars with a space
      // at index 60, the line is 60 chars and 61 are consumed, leaving 39.
      int blank = WrapWidth - 1;
      while (blank >= 1 && !std::isspace(static_cast<unsigned char>(rest[blank]))) --blank;
      // With no whitespace the line is a hard cut of 80 chars and nothing is dropped.
      length = blank >= 1 ? blank : WrapWidth;
      skip = blank >= 1 ? blank + 1 : WrapWidth;
    }
    std::memcpy(line, rest, static_cast<size_t>(length));
    line[length] = 0;
    FrameDiagTextLine(lineY, 0, a, "%s", line);
    rest += skip;
    // Past maxLines the row stops advancing, so later lines are drawn on the last row.
    if (lineNumber < maxLines)
    {
      ++lineNumber;
      lineY += WrapLineStep;
    }
  }
  // The remainder is drawn on the row of line maxLines.
  FrameDiagTextLine(y + WrapLineStep * (maxLines - 1), 0, a, "%s", rest);
}

// Each query asks the frame in use at the time of the call.
bool FrameIsMainThread() { return CurrentAppFrameFunctions->IsMainThread(); }
bool FrameIsMainThreadId(FrameThreadId id) { return CurrentAppFrameFunctions->IsMainThreadId(id); }
bool FrameCheckThread(FrameThreadId *slot) { return CurrentAppFrameFunctions->CheckThread(slot); }
int FrameGetValue() { return CurrentAppFrameFunctions->GetFrameValue(); }
