// The logging and error frame: the object every library reports through, and its global entry points.
#pragma once

#include <cstdarg>
#include <cstddef>

template <class T>
class RStringT;
/// Narrow reference-counted string (Es/Strings/rString.hpp).
using RString = RStringT<char>;

#if defined(__GNUC__)
#define ES_PRINTF_FORMAT(formatIndex, firstArg) __attribute__((format(printf, formatIndex, firstArg)))
#else
#define ES_PRINTF_FORMAT(formatIndex, firstArg)
#endif

/// Thread id as the frame records it (Windows thread ids are 32-bit).
typedef unsigned FrameThreadId;

/// Format of an assertion report: source file, line, the failed condition as text.
inline constexpr char FrameAssertFormat[] = "%s(%d) : Assertion failed '%s'";
/// Format of an error report: source file, line, message.
inline constexpr char FrameErrorFormat[] = "%s(%d) : %s";

/// The frame: a set of virtual operations and no data. The base class is the default frame,
/// which writes every message to the debugger output (Windows) or to standard error (native).
/// A program may point `CurrentAppFrameFunctions` at a frame of its own (tests do, to record
/// what is reported); the replacement must outlive every report made through it.
class AppFrameFunctions
{
public:
  constexpr AppFrameFunctions() = default;
  virtual ~AppFrameFunctions() = default;

  /// Log line. Default: formatted, cut at 511 chars, "\n" added when it fits, then written out.
  virtual void LogText(const char *format, va_list args);
  /// Recoverable error. Default: as LogText.
  virtual void LogError(const char *format, va_list args);
  /// Auxiliary log line. Default: as LogText.
  virtual void LogAux(const char *format, va_list args);
  /// Error or assertion failure of a library. Default: as LogText.
  virtual void ReportError(const char *format, va_list args);
  /// Auxiliary report. Default: as LogText.
  virtual void ReportAux(const char *format, va_list args);
  /// Warning (data read errors, missing files). Default: as LogText.
  virtual void ReportWarning(const char *format, va_list args);
  /// Error with a numeric code. Default: as LogText; the code is ignored.
  virtual void ReportErrorCoded(int code, const char *format, va_list args);
  /// Hard failure. Default: as LogText.
  virtual void ReportFailure(const char *format, va_list args);
  /// Diagnostic text on screen. Default: nothing.
  virtual void DiagText(int a, const char *text);
  /// Diagnostic text line at position y. Default: nothing.
  virtual void DiagTextLine(int y, int b, int c, const char *text);
  /// A value of the running frame (read by the profiler). Default: 0.
  virtual int GetFrameValue();
  /// A text of the running frame. Default: the empty string.
  virtual RString GetText();
  /// A value chosen by two numbers. Default: 0.
  virtual int GetValue2(int a, int b);
  /// A flag of the running frame. Default: 0.
  virtual int GetFlag();
  /// True when no main thread is recorded or the calling thread is the recorded one.
  virtual bool IsMainThread();
  /// True when `id` equals the recorded main thread id.
  virtual bool IsMainThreadId(FrameThreadId id);
  /// A slot of 0 is claimed for the calling thread (answer true); otherwise answers whether the
  /// slot holds the calling thread's id. The slot belongs to one checker; no lock is taken.
  virtual bool CheckThread(FrameThreadId *slot);
  /// Records the calling thread as the main thread and returns its id.
  virtual FrameThreadId SetMainThread();
  /// The recorded main thread id, 0 when none.
  virtual FrameThreadId GetMainThreadId();
};

/// The default frame. Constant-initialised and never destroyed, so it can be reported through
/// from the first static constructor to the last static destructor.
extern AppFrameFunctions &AppFrameDefault;
/// The frame in use; points at AppFrameDefault from the first instruction.
extern AppFrameFunctions *CurrentAppFrameFunctions;
/// Id of the main thread, 0 until recorded (written once at start-up, before other threads).
extern FrameThreadId MainThreadId;

/// Id of the calling thread.
FrameThreadId FrameCurrentThreadId();
/// Writes one finished text to the debugger output (OutputDebugStringW on Windows after
/// conversion from the ANSI code page into at most 512 wide chars; standard error natively).
void FrameDebugOutput(const char *text);

/// A 512-byte text buffer for formatting messages. It always holds a terminated text: the
/// constructor clears the first and the last byte, and no operation writes past byte 510.
class MessageBuffer
{
public:
  static constexpr int Size = 512;

  MessageBuffer() { _text[0] = 0; _text[Size - 1] = 0; }

  /// Formats into the buffer: at most 511 chars, always terminated, whatever the C runtime.
  void VFormat(const char *format, va_list args);
  /// Appends `text` after the current text, copying at most the room left (511 chars in all);
  /// nothing when the buffer holds no terminator.
  void Append(const char *text);
  /// The text.
  const char *Text() const { return _text; }

private:
  char _text[Size];
};

/// Formats a message as the default frame writes it: cut at 511 chars, then "\n" appended
/// when it still fits (a 511-char message has no line end).
void FrameFormatLine(MessageBuffer &buffer, const char *format, va_list args);

/// Formats into `buffer` of `size` bytes (size > 0): at most size - 1 chars and always
/// terminated, also under C runtimes whose vsnprintf leaves an overflowing text unterminated.
void FormatLimitedV(char *buffer, size_t size, const char *format, va_list args);

/// @name Global entry points: each reads CurrentAppFrameFunctions at the time of the call.
/// @{
void FrameLogText(const char *format, ...) ES_PRINTF_FORMAT(1, 2);
void FrameLogTextV(const char *format, va_list args);
void FrameLogError(const char *format, ...) ES_PRINTF_FORMAT(1, 2);
void FrameLogErrorV(const char *format, va_list args);
void FrameLogAux(const char *format, ...) ES_PRINTF_FORMAT(1, 2);
void FrameReportError(const char *format, ...) ES_PRINTF_FORMAT(1, 2);
void FrameReportErrorV(const char *format, va_list args);
void FrameReportAux(const char *format, ...) ES_PRINTF_FORMAT(1, 2);
void FrameReportWarning(const char *format, ...) ES_PRINTF_FORMAT(1, 2);
void FrameReportErrorCoded(int code, const char *format, ...) ES_PRINTF_FORMAT(2, 3);
void FrameReportFailure(const char *format, ...) ES_PRINTF_FORMAT(1, 2);
/// Formats into a MessageBuffer, then DiagText(a, text).
void FrameDiagText(int a, const char *format, ...) ES_PRINTF_FORMAT(2, 3);
/// Formats into a MessageBuffer, then DiagTextLine(y, b, c, text).
void FrameDiagTextLine(int y, int b, int c, const char *format, ...) ES_PRINTF_FORMAT(4, 5);
/// Emits `text` as lines of at most 80 chars through FrameDiagTextLine(y', 0, a, "%s", line):
/// breaks at line feeds, else at the last blank among the first 80 chars, else after 80 chars;
/// lines move down by 4 until `maxLines` lines are used, after which they share the last line.
void FrameDiagTextWrapped(int a, const char *text, int y, int maxLines);
bool FrameIsMainThread();
bool FrameIsMainThreadId(FrameThreadId id);
bool FrameCheckThread(FrameThreadId *slot);
int FrameGetValue();
/// @}

/// Reports a failed condition in the assertion shape, naming the given source and line.
#define FrameReportAssertAt(source, line, conditionText) \
  FrameReportError(FrameAssertFormat, source, line, static_cast<const char *>(conditionText))
/// Reports a message (a C text or an RString) in the error shape, naming the given source and line.
#define FrameReportErrorAt(source, line, message) \
  FrameReportError(FrameErrorFormat, source, line, static_cast<const char *>(message))
/// Checks a condition; when false, reports it in the assertion shape with this file and line.
#define FrameAssert(condition) \
  ((condition) ? (void)0 : FrameReportAssertAt(__FILE__, __LINE__, #condition))
/// Reports a message in the error shape with this file and line.
#define FrameError(message) FrameReportErrorAt(__FILE__, __LINE__, message)
