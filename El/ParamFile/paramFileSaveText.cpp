// The text writer: every entry and item kind in the configuration text form the parser reads back.
#include <cstdio>
#include <cstring>

#include "El/ParamFile/configNumbers.hpp"
#include "El/ParamFile/paramArray.hpp"
#include "El/ParamFile/paramFile.hpp"
#include "El/QStream/qOStream.hpp"

namespace
{
/// "%.8g" of a float: enough digits to read the same float back.
constexpr int FloatDigits = 8;
/// Room for one formatted number.
constexpr int NumberBufferSize = 256;
/// The line-join escape that stands for a line feed inside a quoted text: it closes the
/// quoted text, and the parser joins the next one with a line feed.
constexpr char LineJoin[] = "\" \\n \"";

void WriteText(QOStream &out, const char *text) { out.Write(text, static_cast<int>(std::strlen(text))); }

void WriteIndent(QOStream &out, int indent)
{
  for (int i = 0; i < indent; ++i) out.Put('\t');
}

/// The text between double quotes: quotes doubled, carriage returns dropped, line feeds as the
/// line-join escape.
void WriteQuoted(QOStream &out, const char *text)
{
  out.Put('"');
  for (const char *p = text; *p; ++p)
  {
    if (*p == '"')
      WriteText(out, "\"\"");
    else if (*p == '\n')
      WriteText(out, LineJoin);
    else if (*p != '\r')
      out.Put(*p);
  }
  out.Put('"');
}

void WriteFloat(QOStream &out, float value)
{
  char buffer[NumberBufferSize];
  FormatConfigFloat(buffer, sizeof(buffer), value, FloatDigits);
  WriteText(out, buffer);
}

void WriteInt(QOStream &out, int value)
{
  char buffer[NumberBufferSize];
  std::snprintf(buffer, sizeof(buffer), "%d", value);
  WriteText(out, buffer);
}

/// Indentation and "name=", the start of every value line.
void WriteValueStart(QOStream &out, int indent, const ParamEntry &entry)
{
  WriteIndent(out, indent);
  WriteText(out, entry.GetName());
  out.Put('=');
}

void WriteStatementEnd(QOStream &out, const char *lineEnd)
{
  out.Put(';');
  WriteText(out, lineEnd);
}

/// True when the list goes on one line: no nested list and only items whose text is a number.
bool FitsOneLine(const ParamRawArray &items)
{
  for (int i = 0; i < items.GetItemCount(); ++i)
  {
    const IParamArrayValue *item = items.GetItem(i);
    if (item->IsArrayValue()) return false;
    RStringBanked text = item->GetValue();
    double number = 0.0;
    if (text.IsEmpty() || !ParseConfigDecimal(text, number)) return false;
  }
  return true;
}
} // namespace

void ParamValueSpec<ParamRawValue>::SaveText(QOStream &out, int indent, const char *lineEnd)
{
  WriteValueStart(out, indent, *this);
  WriteQuoted(out, GetText());
  WriteStatementEnd(out, lineEnd);
}

void ParamValueSpec<ParamRawValueExpression>::SaveText(QOStream &out, int indent, const char *lineEnd)
{
  WriteValueStart(out, indent, *this);
  out.Put('@');
  WriteQuoted(out, GetText());
  WriteStatementEnd(out, lineEnd);
}

void ParamValueSpec<ParamRawValueFloat>::SaveText(QOStream &out, int indent, const char *lineEnd)
{
  WriteValueStart(out, indent, *this);
  WriteFloat(out, _value);
  WriteStatementEnd(out, lineEnd);
}

void ParamValueSpec<ParamRawValueInt>::SaveText(QOStream &out, int indent, const char *lineEnd)
{
  WriteValueStart(out, indent, *this);
  WriteInt(out, _value);
  WriteStatementEnd(out, lineEnd);
}

void ParamArrayValueSpec<ParamRawValue>::SaveText(QOStream &out, int, const char *) const { WriteQuoted(out, GetText()); }

void ParamArrayValueSpec<ParamRawValueExpression>::SaveText(QOStream &out, int, const char *) const
{
  out.Put('@');
  WriteQuoted(out, GetText());
}

void ParamArrayValueSpec<ParamRawValueFloat>::SaveText(QOStream &out, int, const char *) const { WriteFloat(out, _value); }

void ParamArrayValueSpec<ParamRawValueInt>::SaveText(QOStream &out, int, const char *) const { WriteInt(out, _value); }

void ParamArrayValueArray::SaveText(QOStream &out, int indent, const char *lineEnd) const
{
  _value.SaveText(out, indent + 1, lineEnd);
}

void ParamRawArray::SaveText(QOStream &out, int indent, const char *lineEnd) const
{
  int count = GetItemCount();
  if (FitsOneLine(*this))
  {
    out.Put('{');
    for (int i = 0; i < count; ++i)
    {
      if (i > 0) out.Put(',');
      GetItem(i)->SaveText(out, indent, lineEnd);
    }
    out.Put('}');
    return;
  }
  // One item a line; a nested list starts with its own line end, so its line stays empty.
  WriteText(out, lineEnd);
  WriteIndent(out, indent);
  out.Put('{');
  for (int i = 0; i < count; ++i)
  {
    WriteText(out, lineEnd);
    WriteIndent(out, indent + 1);
    GetItem(i)->SaveText(out, indent, lineEnd);
    if (i + 1 < count) out.Put(',');
  }
  WriteText(out, lineEnd);
  WriteIndent(out, indent);
  out.Put('}');
}

void ParamArray::SaveText(QOStream &out, int indent, const char *lineEnd)
{
  WriteIndent(out, indent);
  WriteText(out, GetName());
  WriteText(out, "[]=");
  ParamRawArray::SaveText(out, indent, lineEnd);
  WriteStatementEnd(out, lineEnd);
}

void ParamClass::SaveText(QOStream &out, int indent, const char *lineEnd)
{
  WriteIndent(out, indent);
  WriteText(out, "class ");
  WriteText(out, GetName());
  if (_base)
  {
    WriteText(out, ": ");
    WriteText(out, _base->GetName());
  }
  WriteText(out, lineEnd);
  WriteIndent(out, indent);
  out.Put('{');
  WriteText(out, lineEnd);
  for (int i = 0; i < GetEntryCount(); ++i)
  {
    // Bodies loaded on demand are written whole.
    LoadMember(i);
    GetMember(i)->SaveText(out, indent + 1, lineEnd);
  }
  WriteIndent(out, indent);
  WriteText(out, "};");
  WriteText(out, lineEnd);
}

void ParamClassDecl::SaveText(QOStream &out, int indent, const char *lineEnd)
{
  WriteIndent(out, indent);
  WriteText(out, "class ");
  WriteText(out, GetName());
  WriteStatementEnd(out, lineEnd);
}

void ParamClassDelete::SaveText(QOStream &out, int indent, const char *lineEnd)
{
  WriteIndent(out, indent);
  WriteText(out, "delete ");
  WriteText(out, GetName());
  WriteStatementEnd(out, lineEnd);
}

void ParamFile::SaveText(QOStream &out, int indent, const char *lineEnd)
{
  for (int i = 0; i < GetEntryCount(); ++i)
  {
    ParamEntryRef member = GetEntry(i);
    member->SaveText(out, indent, lineEnd);
  }
}

int ParamFile::SaveTextFile(const char *name)
{
  QOFStream out(name);
  SaveText(out, 0, "\r\n");
  out.Close();
  // A failure without a mapped code is still a failure.
  if (out.Fail() && out.GetError() == LSOK) return LSUnknownError;
  return out.GetError();
}
