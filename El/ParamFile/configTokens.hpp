// Tokenizers of the text configuration parser: words, values, line markers and positioned messages.
#pragma once

#include <climits>

#include "El/PreprocC/preprocC.hpp"
#include "Es/Containers/array.hpp"
#include "Es/Framework/appFrame.hpp"
#include "Es/Memory/memAlloc.hpp"

class QIStream;

/// A growable token text with room for 1024 chars on the stack before it grows; the text is
/// always NUL-terminated after a tokenizer call, and has no length limit.
class ConfigToken
{
public:
  ConfigToken() { Clear(); }

  /// The text.
  const char *Text() const { return _chars.Data(); }
  operator const char *() const { return Text(); }
  /// Number of chars before the terminator.
  int Length() const { return _chars.Size() - 1; }
  bool IsEmpty() const { return Length() == 0; }

  /// @name Building (used by the tokenizers)
  /// @{
  /// Makes the text empty.
  void Clear();
  /// Appends one char.
  void Append(char c);
  /// Cuts trailing white space.
  void TrimRight();
  /// @}

private:
  AutoArray<char, MemAllocLocal<1024>> _chars; ///< the chars and the terminator
};

/// True for the bytes that the C runtime's isspace accepts in the default locale: space, tab,
/// line feed, vertical tab, form feed and carriage return (never for the end of input, -1).
bool IsConfigSpace(int c);

/// The byte as messages print it with "%c": the end of the input (-1) prints as byte 255.
inline int ConfigPrintable(int c) { return c < 0 ? 255 : c; }

/// Reads bytes while they are white space and answers the first other one (-1 at the end).
int SkipConfigSpace(QIStream &in);

/// Skips white space, then collects word chars (ASCII letters, digits and '_') into `word`;
/// the first other byte is put back. The word may be empty.
void ReadConfigWord(QIStream &in, ConfigToken &word);

/// Reads one value into `value` after skipping white space.
/// - A quoted value (`*quoted` set when given) runs to its closing double quote; a doubled
///   quote is one quote; a closing quote followed by white space, a backslash, "n", white space
///   and another quote joins the next quoted text with a line feed. A line end inside the
///   quotes is kept and reported ("Config: End of line encountered after %s"). A value still
///   open at the end of the input ends there.
/// - An unquoted value (`*quoted` cleared) runs to a byte of `terminators` (put back; the NUL
///   byte counts as one) or the end of the input, never across a line end: after one, a line
///   marker is handled and a terminator ends the value; any other byte is reported
///   ("Config: '%c' after %s") and dropped. Trailing white space is cut.
/// Answers false for an empty unquoted value and after a refused '#' directive inside one.
bool ReadConfigValue(QIStream &in, ConfigToken &value, const char *terminators, bool *quoted);

/// Highest line number a line marker may give: the lines of the file that follows (fewer than
/// the characters one preprocessor run reads) are then still counted within an int.
constexpr int ConfigMaxLineMarker = INT_MAX - Preproc::MaxRead;

/// Handles the text after a '#': only a line marker (the word "line", a line number and a file
/// name, quoted or not) is accepted; it sets the stream's source position so that the line
/// after the marker counts as that number. The line end after the marker is left unread.
/// False for anything else, and for a line number outside 1..ConfigMaxLineMarker (reported
/// "Config: #line N: the line number must be within 1 and ...").
bool ProcessConfigDirective(QIStream &in);

/// Formats the message (at most 511 chars) and reports "File %s, line %d: %s" with the
/// stream's source position through FrameReportWarning.
void ReportConfigError(QIStream &in, const char *format, ...) ES_PRINTF_FORMAT(2, 3);
/// The same through FrameLogError.
void ReportConfigWarning(QIStream &in, const char *format, ...) ES_PRINTF_FORMAT(2, 3);
