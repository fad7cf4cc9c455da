// Characters and tokens of the preprocessor: put-back stack, line joining, the token table.
#include "El/PreprocC/preprocInput.hpp"

#include <cstring>

namespace
{
// Pairs one table text with its PreprocTokenKind value.
struct TokenTableEntry
{
  const char *text;
  int kind;
};

/// Keywords and punctuation, compared exactly in this order.
const TokenTableEntry TokenTable[] = {
  {"include", PTInclude}, {"define", PTDefine}, {"ifdef", PTIfdef},     {"ifndef", PTIfndef},
  {"else", PTElse},       {"endif", PTEndif},   {"(", PTLeftParen},     {")", PTRightParen},
  {",", PTComma},         {"#", PTHash},        {"\n", PTLineEnd},      {"//", PTLineComment},
  {"/*", PTBlockComment}, {"\\\n", PTLineJoin}, {"\"", PTQuote},        {"<", PTLess},
  {">", PTGreater},       {"##", PTHashHash},   {"undef", PTUndef},
};

/// The kind of a table text, or -1 when the text is not in the table.
int LookUpToken(const char *text)
{
  // A linear, case-sensitive strcmp search, so "Include" is not a keyword. All texts are distinct,
  // so the order of the entries does not change the result.
  for (const TokenTableEntry &entry : TokenTable)
    if (std::strcmp(entry.text, text) == 0) return entry.kind;
  return -1;
}
} // namespace

int PreprocInput::Read()
{
  // Put-back characters come back before any new stream bytes and are not counted again in
  // _charsRead.
  if (_pushbackCount > 0) return _pushback[--_pushbackCount];
  ++_charsRead;
  return _stream->Get();
}

void PreprocInput::Unread(int c)
{
  // A full stack drops the character silently, so a caller must not put back more than
  // PushbackSize characters in a row.
  if (c < 0 || _pushbackCount >= PushbackSize) return;
  _pushback[_pushbackCount++] = c;
}

int PreprocInput::ReadNoCr()
{
  int c;
  do c = Read();
  while (c == '\r');
  return c;
}

// Example: for "a\\\r\nb" after 'a', ReadNoCr gives '\\' and then '\n' (the CR is dropped), so the
// pair is removed, _joinedLines becomes 1 and the loop goes on to return 'b'. A backslash followed
// by any other character is returned, and that character is put back.
int PreprocInput::ReadJoined()
{
  for (;;)
  {
    int c = ReadNoCr();
    if (c != '\\') return c;
    int next = ReadNoCr();
    if (next != '\n')
    {
      Unread(next);
      return c;
    }
    ++_joinedLines;
  }
}

int PreprocInput::ReadToken(char (&text)[TokenBufferSize])
{
  text[0] = 0;
  int c = ReadJoined();
  if (c < 0) return PTEndOfData;
  if (IsIdentifierStart(c))
  {
    int n = 0;
    // An identifier longer than 127 characters stops here; the character that ended the loop is
    // put back below and starts the next token.
    while (IsIdentifierChar(c) && n < MaxTokenLength)
    {
      text[n++] = static_cast<char>(c);
      c = ReadJoined();
    }
    Unread(c);
    text[n] = 0;
    int kind = LookUpToken(text);
    return kind >= 0 ? kind : PTIdentifier;
  }
  // Any other character is a one-character token. Only '#', '/' and '\\' can begin a two-character
  // table text.
  text[0] = static_cast<char>(c);
  text[1] = 0;
  if (c == '#' || c == '/' || c == '\\')
  {
    int next = ReadJoined();
    if (c == '#' ? next == '#' : next >= 0 && !IsIdentifierStart(next))
    {
      text[1] = static_cast<char>(next);
      text[2] = 0;
      int kind = LookUpToken(text);
      if (kind >= 0) return kind;
      text[1] = 0;
    }
    Unread(next);
  }
  int kind = LookUpToken(text);
  // Digits, blanks and a lone '/' are not in the table, so they come back as PTOther.
  return kind >= 0 ? kind : PTOther;
}

void PreprocInput::SkipBlanks()
{
  int c;
  do c = Read();
  while (c >= 0 && c <= ' ' && c != '\n');
  Unread(c);
}

void PreprocInput::SkipToLineEnd()
{
  int c;
  do c = Read();
  while (c >= 0 && c != '\n');
  Unread(c);
}

int PreprocInput::SkipBlockComment()
{
  int lines = 0;
  bool star = false;
  for (int c = Read(); c >= 0; c = Read())
  {
    if (star && c == '/') break;
    star = c == '*';
    if (c == '\n') ++lines;
  }
  return lines;
}

void PreprocInput::ReadUntil(char (&text)[TokenBufferSize], char stop)
{
  int n = 0;
  for (int c = Read(); c >= 0; c = Read())
  {
    // stop is compared as an unsigned char because Read returns 0-255 and char may be signed.
    if (c == static_cast<unsigned char>(stop) || n >= MaxTokenLength)
    {
      Unread(c);
      break;
    }
    text[n++] = static_cast<char>(c);
  }
  text[n] = 0;
}
