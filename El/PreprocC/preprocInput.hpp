// PreprocInput: the character and token source of the preprocessor over one file or one macro body.
#pragma once

#include "El/QStream/qOStream.hpp"
#include "El/QStream/qStream.hpp"

/// Kinds of preprocessor tokens. Keywords and punctuation are found by exact comparison in a
/// table of 19 texts (include ... undef below); the other kinds are given by the reader.
enum PreprocTokenKind
{
  PTInclude = 0,      ///< "include"
  PTDefine = 1,       ///< "define"
  PTIfdef = 2,        ///< "ifdef"
  PTIfndef = 3,       ///< "ifndef"
  PTElse = 4,         ///< "else"
  PTEndif = 5,        ///< "endif"
  PTLeftParen = 6,    ///< "("
  PTRightParen = 7,   ///< ")"
  PTComma = 8,        ///< ","
  PTHash = 9,         ///< "#"
  PTStartOfFile = 10, ///< set before the first token of a file; never read
  PTLineEnd = 11,     ///< LF
  PTLineJoin = 12,    ///< backslash followed by LF: in the table, but joined reads remove the pair first
  PTLineComment = 13, ///< "//"
  PTBlockComment = 14,///< "/*"
  PTIdentifier = 15,  ///< an identifier that is not a keyword
  PTOther = 16,       ///< any other single character (blanks and digits included)
  PTEndOfData = 17,   ///< no more characters
  PTQuote = 18,       ///< double quote
  PTLess = 20,        ///< "<"
  PTGreater = 21,     ///< ">"
  PTHashHash = 22,    ///< "##"
  PTUndef = 23,       ///< "undef"
};

/// Reads characters from a stream with a small stack of put-back characters, joins lines ended by
/// a backslash and cuts the text into tokens. Does not own the stream.
class PreprocInput
{
public:
  /// Room for put-back characters.
  static constexpr int PushbackSize = 10;
  /// Most characters of one token (a buffer needs one more for the terminator).
  static constexpr int MaxTokenLength = 127;
  /// Size of a token buffer.
  static constexpr int TokenBufferSize = MaxTokenLength + 1;

  /// Reads `stream` from its current position, nothing put back, no joined lines.
  explicit PreprocInput(QIStream *stream) : _stream(stream), _pushbackCount(0), _joinedLines(0), _charsRead(0) {}

  /// Plain read: the last put-back character, else the next byte (0-255), else -1 at the end.
  int Read();
  /// Plain read that drops CRs and removes every backslash directly followed by a LF
  /// (counting it in the joined lines).
  int ReadJoined();
  /// Puts a character back; -1 (the end) is not stored, nor anything once the stack is full.
  void Unread(int c);

  /// Reads the next token into `text` (at most MaxTokenLength chars, terminated) and returns its
  /// PreprocTokenKind. Identifiers longer than MaxTokenLength are cut; the rest starts the next token.
  int ReadToken(char (&text)[TokenBufferSize]);

  /// Skips characters up to 32 (CR and tab included); stops before a LF, the first character
  /// above 32 or the end.
  void SkipBlanks();
  /// Skips to the next LF (left to be read) or the end.
  void SkipToLineEnd();
  /// Skips a block comment through "*/" (or to the end). Returns the number of LFs inside.
  int SkipBlockComment();
  /// Reads at most MaxTokenLength characters into `text` up to the first one that is `stop`; that
  /// character (or the first one past the limit) is left to be read.
  void ReadUntil(char (&text)[TokenBufferSize], char stop);

  /// Line ends removed by line joining and not yet counted.
  int JoinedLines() const { return _joinedLines; }
  /// Returns the joined lines not yet counted and sets their count to 0.
  int TakeJoinedLines()
  {
    int n = _joinedLines;
    _joinedLines = 0;
    return n;
  }

  /// Returns the characters read from the stream since the last call (put-back characters
  /// read again do not count) and starts counting from 0.
  int TakeCharsRead()
  {
    int n = _charsRead;
    _charsRead = 0;
    return n;
  }

  /// A letter A-Z, a-z or '_'.
  static bool IsIdentifierStart(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
  /// IsIdentifierStart or a digit.
  static bool IsIdentifierChar(int c) { return IsIdentifierStart(c) || (c >= '0' && c <= '9'); }

private:
  /// A plain read without CRs.
  int ReadNoCr();

  QIStream *_stream;             ///< the characters; not owned
  int _pushback[PushbackSize];   ///< put-back characters, the last one is read first
  int _pushbackCount;            ///< characters in _pushback
  int _joinedLines;              ///< backslash-LF pairs removed and not yet counted
  int _charsRead;                ///< characters read from the stream and not yet taken
};
