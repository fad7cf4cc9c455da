// Tokenizers of the text configuration parser.
#include "El/ParamFile/configTokens.hpp"

#include <cstdarg>
#include <cstring>

#include "El/ParamFile/configNumbers.hpp"
#include "El/QStream/qStream.hpp"
#include "Es/Strings/rString.hpp"

namespace
{
constexpr int LineFeed = '\n';
constexpr int CarriageReturn = '\r';

bool IsWordChar(int c)
{
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsLineEnd(int c) { return c == LineFeed || c == CarriageReturn; }

/// True when `c` stops an unquoted value (the terminating NUL of the set counts as a stop).
bool IsTerminator(int c, const char *terminators) { return c >= 0 && std::strchr(terminators, c) != nullptr; }

/// Puts the byte just read back, unless the read met the end of the input.
void PutBack(QIStream &in, int c)
{
  if (c >= 0) in.Unget();
}

void ReportPositioned(QIStream &in, void (*report)(const char *, ...), const char *format, va_list args)
{
  char message[512];
  FormatLimitedV(message, sizeof(message), format, args);
  RString file;
  int line = 1;
  in.GetSourcePosition(file, line);
  report("File %s, line %d: %s", file.Data(), line, message);
}

/// The quoted part of ReadConfigValue, after the opening quote.
void ReadQuoted(QIStream &in, ConfigToken &value)
{
  for (;;)
  {
    int c = in.Get();
    if (c < 0) return; // still open at the end of the input: the value ends here
    if (c != '"')
    {
      if (IsLineEnd(c)) ReportConfigError(in, "Config: End of line encountered after %s", value.Text());
      value.Append(static_cast<char>(c));
      continue;
    }
    int next = in.Get();
    if (next == '"')
    {
      value.Append('"');
      continue;
    }
    int d = IsConfigSpace(next) ? SkipConfigSpace(in) : next;
    if (d != '\\')
    {
      PutBack(in, d);
      return;
    }
    // Line join: "text" \n "more" reads as text, a line feed, more.
    int escape = in.Get();
    if (escape != 'n') ReportConfigError(in, "Config: Unsupported escape sequence \\%c after %s", ConfigPrintable(escape), value.Text());
    int e = SkipConfigSpace(in);
    if (e != '"') ReportConfigError(in, "Config: '\"' expected after %s", value.Text());
    value.Append('\n');
  }
}
} // namespace

void ConfigToken::Clear()
{
  _chars.Resize(0);
  _chars.Append(0);
}

void ConfigToken::Append(char c)
{
  _chars[_chars.Size() - 1] = c;
  _chars.Append(0);
}

void ConfigToken::TrimRight()
{
  int n = Length();
  while (n > 0 && IsConfigSpace(static_cast<unsigned char>(_chars[n - 1]))) --n;
  _chars.Resize(n);
  _chars.Append(0);
}

bool IsConfigSpace(int c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int SkipConfigSpace(QIStream &in)
{
  int c = in.Get();
  while (IsConfigSpace(c)) c = in.Get();
  return c;
}

void ReadConfigWord(QIStream &in, ConfigToken &word)
{
  word.Clear();
  int c = SkipConfigSpace(in);
  while (IsWordChar(c))
  {
    word.Append(static_cast<char>(c));
    c = in.Get();
  }
  PutBack(in, c);
}

bool ReadConfigValue(QIStream &in, ConfigToken &value, const char *terminators, bool *quoted)
{
  value.Clear();
  int c = SkipConfigSpace(in);
  if (c == '"')
  {
    if (quoted) *quoted = true;
    ReadQuoted(in, value);
    return true; // a quoted value is a value even when empty
  }

  if (quoted) *quoted = false;
  for (;;)
  {
    if (c < 0) break;
    if (IsTerminator(c, terminators))
    {
      in.Unget();
      break;
    }
    if (IsLineEnd(c))
    {
      // An unquoted value never spans lines: after the line end only line markers and a
      // terminator may follow.
      int d = SkipConfigSpace(in);
      while (d == '#')
      {
        if (!ProcessConfigDirective(in))
        {
          ReportConfigError(in, "Config: Wrong # directive");
          value.TrimRight();
          return false;
        }
        d = SkipConfigSpace(in);
      }
      if (IsTerminator(d, terminators))
        in.Unget();
      else
        ReportConfigError(in, "Config: '%c' after %s", ConfigPrintable(d), value.Text());
      break;
    }
    value.Append(static_cast<char>(c));
    c = in.Get();
  }
  value.TrimRight();
  return !value.IsEmpty();
}

bool ProcessConfigDirective(QIStream &in)
{
  ConfigToken word;
  ReadConfigWord(in, word);
  if (std::strcmp(word, "line") != 0) return false;

  ConfigToken number;
  ReadConfigValue(in, number, " \n\r", nullptr);
  bool ok = false;
  int line = ParseConfigInt(number, ok);
  if (!ok) return false;
  if (line < 1 || line > ConfigMaxLineMarker)
  {
    ReportConfigError(in, "Config: #line %s: the line number must be within 1 and %d", number.Text(), ConfigMaxLineMarker);
    return false;
  }

  // The file name runs to the line end, which stays unread: the stream counts the next line
  // only when it moves past it, after the new position is set.
  ConfigToken file;
  int c = in.Get();
  while (c == ' ' || c == '\t') c = in.Get();
  if (c == '"')
  {
    for (c = in.Get(); c >= 0 && !IsLineEnd(c); c = in.Get())
    {
      if (c == '"')
      {
        c = in.Get();
        if (c != '"') break;
      }
      file.Append(static_cast<char>(c));
    }
    while (c >= 0 && !IsLineEnd(c)) c = in.Get();
  }
  else
  {
    for (; c >= 0 && !IsLineEnd(c); c = in.Get()) file.Append(static_cast<char>(c));
    file.TrimRight();
  }
  PutBack(in, c);
  in.SetSourcePosition(RString(file.Text()), line - 1);
  return true;
}

void ReportConfigError(QIStream &in, const char *format, ...)
{
  va_list args;
  va_start(args, format);
  ReportPositioned(in, &FrameReportWarning, format, args);
  va_end(args);
}

void ReportConfigWarning(QIStream &in, const char *format, ...)
{
  va_list args;
  va_start(args, format);
  ReportPositioned(in, &FrameLogError, format, args);
  va_end(args);
}
