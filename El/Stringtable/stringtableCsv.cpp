// The comma-separated stringtable: field reading and the rows of keys and language columns.
#include <string>

#include "El/Stringtable/stringtable.hpp"
#include "Es/Framework/appFrame.hpp"
#include "Es/Strings/asciiNoCase.hpp"

namespace
{
/// A blank that may precede a field (the C library's space test without CR and LF).
bool IsFieldBlank(int c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

bool IsDelimiter(int c) { return c == ',' || c == '\r' || c == '\n'; }

/// Consumes a comma; leaves a line end to be read.
void EndField(QIStream &in, int delimiter)
{
  if (delimiter == '\r' || delimiter == '\n') in.Unget();
}

/// Collects at most CsvFieldMaxLength characters.
class FieldText
{
public:
  void Add(int c)
  {
    if (static_cast<int>(_text.size()) < CsvFieldMaxLength) _text += static_cast<char>(c);
  }
  RString Take() const { return RString(_text.c_str()); }

private:
  std::string _text;
};
} // namespace

RString ReadCsvField(QIStream &in)
{
  int c = in.Get();
  while (IsFieldBlank(c)) c = in.Get();
  if (c < 0) return RString();
  FieldText field;
  if (c != '"')
  {
    for (; c >= 0 && !IsDelimiter(c); c = in.Get()) field.Add(c);
    if (c >= 0) EndField(in, c);
    return field.Take();
  }
  for (c = in.Get(); c >= 0; c = in.Get())
  {
    if (c == '"')
    {
      c = in.Get();
      if (c != '"') break; // the closing quote
    }
    field.Add(c);
  }
  while (c >= 0 && !IsDelimiter(c)) c = in.Get();
  if (c >= 0) EndField(in, c);
  return field.Take();
}

void SkipCsvRow(QIStream &in)
{
  for (;;)
  {
    int c = in.Get();
    if (c < 0 || c == '\n') return;
    if (c == '\r')
    {
      int next = in.Get();
      if (next >= 0 && next != '\n') in.Unget();
      return;
    }
    in.Unget();
    ReadCsvField(in);
  }
}

bool Stringtable::ParseCsv(QIStream &in)
{
  // Rows before the one that starts with LANGUAGE are skipped.
  for (;;)
  {
    if (in.Eof()) return true;
    RString first = ReadCsvField(in);
    if (AsciiEqualsNoCase(first, "LANGUAGE")) break;
    SkipCsvRow(in);
  }
  int column = -1;
  for (int i = 0;; ++i)
  {
    RString language = ReadCsvField(in);
    if (language.IsEmpty()) break;
    if (column < 0 && AsciiEqualsNoCase(language, GCurrentLanguage)) column = i;
  }
  SkipCsvRow(in);
  if (column < 0)
  {
    FrameLogError("Unsupported language %s in stringtable", GCurrentLanguage.Data());
    column = 0;
  }
  while (!in.Eof())
  {
    RString key = ReadCsvField(in);
    if (!key.IsEmpty() && !AsciiEqualsNoCase(key, "COMMENT"))
    {
      for (int i = 0; i < column; ++i) ReadCsvField(in);
      RString text = ReadCsvField(in);
      Add(key, text);
    }
    SkipCsvRow(in);
  }
  return true;
}
