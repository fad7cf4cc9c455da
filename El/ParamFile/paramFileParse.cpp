// The text parser's grammar: class bodies, member statements and braced item lists.
#include <cstring>

#include "El/ParamFile/configNesting.hpp"
#include "El/ParamFile/configNumbers.hpp"
#include "El/ParamFile/configTokens.hpp"
#include "El/ParamFile/paramFile.hpp"
#include "El/QStream/qStream.hpp"

namespace
{
/// An unquoted value beginning with this is first evaluated as a string.
constexpr char EvalPrefix[] = "__EVAL";
// sizeof counts the terminating NUL, so the length is that of the six visible characters.
constexpr int EvalPrefixLength = sizeof(EvalPrefix) - 1;

/// Class bodies and arrays being parsed on this thread.
thread_local int GTextNesting = 0;

/// The text of an unquoted value after the "__EVAL" step: the rest evaluated as a string.
RString UnquotedText(const char *value, ParamFile *file)
{
  // Values without the prefix come back unchanged. With it, the text after the prefix is
  // evaluated, and without a file the result is an empty string.
  if (std::strncmp(value, EvalPrefix, EvalPrefixLength) != 0) return RString(value);
  return file ? file->EvaluateString(value + EvalPrefixLength) : RString();
}

/// An unquoted value classified: an int, else a float (decibels included), else a string.
struct UnquotedValue
{
  enum Kind
  {
    Int,
    Float,
    Text,
  } kind;
  int intValue;
  float floatValue;
  RString text;

  // The kind starts as Text. The int parse is tried first, then the float parse, so "12" becomes
  // Int, "1.5" becomes Float, and anything else stays as the possibly evaluated text.
  UnquotedValue(const char *value, ParamFile *file) : kind(Text), intValue(0), floatValue(0.0f), text(UnquotedText(value, file))
  {
    bool ok = false;
    intValue = ParseConfigInt(text, ok);
    if (ok)
    {
      kind = Int;
      return;
    }
    floatValue = ParseConfigFloat(text, ok);
    if (ok) kind = Float;
  }
};

/// The value entry for an unquoted text.
ParamEntry *CreateUnquotedValue(const char *name, const char *value, ParamFile *file)
{
  UnquotedValue classified(value, file);
  ParamEntry *entry;
  if (classified.kind == UnquotedValue::Int)
  {
    // The entry type follows the classification, so the number is stored as int or float and not
    // as its text.
    entry = new ParamValueSpec<ParamRawValueInt>(name);
    entry->SetValue(classified.intValue);
  }
  else if (classified.kind == UnquotedValue::Float)
  {
    entry = new ParamValueSpec<ParamRawValueFloat>(name);
    entry->SetValue(classified.floatValue);
  }
  else
  {
    entry = new ParamValueSpec<ParamRawValue>(name);
    entry->SetValue(classified.text);
  }
  return entry;
}

/// Appends the item for an unquoted text to `items`.
void AddUnquotedItem(ParamRawArray &items, const char *value, ParamFile *file)
{
  // Uses the same classification as CreateUnquotedValue, so the same text gets the same type as a
  // member value or as an array item.
  UnquotedValue classified(value, file);
  if (classified.kind == UnquotedValue::Int)
    items.AddValue(classified.intValue);
  else if (classified.kind == UnquotedValue::Float)
    items.AddValue(classified.floatValue);
  else
    items.AddValue(classified.text);
}

/// Reads on over white space and ';' and puts the first other byte back (after a '}').
void SkipClosing(QIStream &in)
{
  // At the end of input (c < 0) nothing is pushed back.
  int c = in.Get();
  while (IsConfigSpace(c) || c == ';') c = in.Get();
  if (c >= 0) in.Unget();
}

/// Skips white space and answers whether the next byte is `expected`; `c` receives it.
bool Expect(QIStream &in, int expected, int &c)
{
  c = SkipConfigSpace(in);
  return c == expected;
}

/// The rest of a member statement after its name: an array `[] = {...};` or a value
/// `= value;`. Answers the new entry, or null after a syntax error.
ParamEntry *ParseMemberStatement(const ParamClass &owner, QIStream &in, ParamFile *file, const char *name)
{
  ConfigToken value;
  int c = in.Get(); // the very next byte: "name []" is no array
  // For "name [" the space is skipped further down and '[' is then reported as the byte found
  // instead of '='.
  if (c == '[')
  {
    auto *array = new ParamArray(name);
    // Each failure deletes the partly built array itself, because the caller only receives null.
    if (!Expect(in, ']', c))
    {
      ReportConfigError(in, "Config: %s: '%c' encountered instead of ']'", owner.GetContext(name).Data(), ConfigPrintable(c));
      delete array;
      return nullptr;
    }
    if (!Expect(in, '=', c))
    {
      ReportConfigError(in, "Config: %s: '%c' encountered instead of '='", owner.GetContext(name).Data(), ConfigPrintable(c));
      delete array;
      return nullptr;
    }
    int result = array->GetItems().Parse(in, file);
    // ';' is checked only after a successful item list; a failing list has already been reported
    // by Parse.
    if (result == ParamFileOK && !Expect(in, ';', c))
    {
      ReportConfigError(in, "%s: '%c' encountered instead of ';'", owner.GetContext(name).Data(), ConfigPrintable(c));
      result = ParamFileSyntaxError;
    }
    if (result != ParamFileOK)
    {
      delete array;
      return nullptr;
    }
    return array;
  }

  if (IsConfigSpace(c)) c = SkipConfigSpace(in);
  if (c != '=')
  {
    // Consumes the rest of the line so it can be logged as context for the error.
    ReadConfigValue(in, value, "\n", nullptr);
    FrameLogError("Error context %s", value.Text());
    ReportConfigError(in, "'%s': '%c' encountered instead of '='", owner.GetContext(name).Data(), ConfigPrintable(c));
    return nullptr;
  }

  c = SkipConfigSpace(in);
  // '@' marks an expression and is consumed, so the text starts after it. Any other byte is pushed
  // back to start the value.
  bool expression = c == '@';
  if (!expression && c >= 0) in.Unget();
  bool quoted = false;
  ReadConfigValue(in, value, ";}\n\r", &quoted);
  c = in.Get();
  // A '}' is pushed back so the class body can close on it, and a line end is accepted with a
  // warning. Any other byte is an error after an unquoted value, but after a quoted one it is
  // pushed back with a warning.
  if (c == '}')
  {
    in.Unget();
    ReportConfigWarning(in, "'%s': Missing ';' prior '}'", owner.GetContext(name).Data());
  }
  else if (c == '\n' || c == '\r')
  {
    ReportConfigWarning(in, "'%s': Missing ';' at the end of line", owner.GetContext(name).Data());
  }
  else if (c != ';')
  {
    if (!quoted)
    {
      ReportConfigError(in, "'%s': '%c' encountered instead of ';'", owner.GetContext(name).Data(), ConfigPrintable(c));
      return nullptr;
    }
    if (c >= 0) in.Unget();
    ReportConfigWarning(in, "'%s': Missing ';' at the end of line", owner.GetContext(name).Data());
  }

  // Expression is tested first, so '@' text is always stored as an expression.
  if (expression)
  {
    auto *entry = new ParamValueSpec<ParamRawValueExpression>(name);
    entry->SetValue(RString(value));
    return entry;
  }
  if (quoted)
  {
    auto *entry = new ParamValueSpec<ParamRawValue>(name);
    entry->SetValue(RString(value));
    return entry;
  }
  return CreateUnquotedValue(name, value, file);
}

} // namespace

int ParamClass::ParseBody(QIStream &in, ParamFile *file)
{
  // The nesting counter is shared with ParamRawArray::Parse on this thread, so classes and arrays
  // together count toward ConfigMaxNesting.
  ConfigNesting level(GTextNesting);
  if (level.Exceeded())
  {
    ReportConfigError(in, "%s: Classes and arrays nested deeper than %d levels", GetContext().Data(), ConfigMaxNesting);
    return ParamFileSyntaxError;
  }
  ConfigToken word;
  ConfigToken name;
  ConfigToken value;
  for (;;)
  {
    int c = SkipConfigSpace(in);
    // Tested before the end-of-input check, so a failed read gives ParamFileReadError and not
    // "Missing '}'".
    if (in.Fail())
    {
      ReportConfigError(in, "%s: File read error", GetContext().Data());
      return ParamFileReadError;
    }
    if (c < 0)
    {
      // Only the root (the file itself) may end at end of input. It then returns without the
      // Compact and InheritAccess done on a '}' close. A nested class must see its '}'.
      if (this == static_cast<ParamClass *>(file)) return ParamFileOK;
      ReportConfigError(in, "%s: Missing '}'", GetContext().Data());
      return ParamFileSyntaxError;
    }
    if (c == '#')
    {
      if (ProcessConfigDirective(in)) continue;
      ReportConfigError(in, "%s: Wrong # directive", GetContext().Data());
      return ParamFileSyntaxError;
    }
    if (c == '}')
    {
      // Eats trailing ';' and space, so "};" closes the body.
      SkipClosing(in);
      Compact();
      InheritAccess();
      return ParamFileOK;
    }
    // Pushes the first byte of the word back so ReadConfigWord gets the whole word.
    in.Unget();
    ReadConfigWord(in, word);

    ParamEntry *entry = nullptr;
    if (std::strcmp(word, "delete") == 0)
    {
      ReadConfigWord(in, name);
      if (!Expect(in, ';', c))
      {
        ReportConfigError(in, "%s: '%c' encountered instead of ';'", GetContext().Data(), ConfigPrintable(c));
        return ParamFileSyntaxError;
      }
      // "delete name;" becomes a deletion record that joins the class like any member, duplicate
      // check included.
      auto *deletion = new ParamClassDelete(name);
      deletion->SetParent(this);
      entry = deletion;
    }
    else if (std::strcmp(word, "class") == 0)
    {
      ReadConfigWord(in, name);
      c = SkipConfigSpace(in);
      // "class name;" is a declaration. Otherwise an optional ": base" must be followed by '{'.
      if (c == ';')
      {
        auto *declaration = new ParamClassDecl(name);
        declaration->SetParent(this);
        entry = declaration;
      }
      else
      {
        auto *cls = new ParamClass(name);
        cls->SetParent(this);
        if (c == ':')
        {
          ReadConfigWord(in, word);
          // The base must already exist and be a class. The new class is not yet added, so each
          // failure destroys it.
          ParamEntryRef base = FindEntryScoped(word, true, true);
          if (base.IsNull())
          {
            ReportConfigError(in, "%s: Undefined base class '%s'", GetContext(name).Data(), word.Text());
            ParamClass::DestroyEntry(cls);
            return ParamFileSyntaxError;
          }
          ParamClass *baseClass = base->GetClassInterface();
          if (!baseClass)
          {
            ReportConfigError(in, "%s: '%s' is not class", GetContext(name).Data(), word.Text());
            ParamClass::DestroyEntry(cls);
            return ParamFileSyntaxError;
          }
          cls->SetBase(baseClass);
          if (cls->BaseChainLength() > ConfigMaxBaseChain)
          {
            ReportConfigError(in, "%s: Base classes chained deeper than %d levels", GetContext(name).Data(), ConfigMaxBaseChain);
            ParamClass::DestroyEntry(cls);
            return ParamFileSyntaxError;
          }
          // The byte after the base word is read directly. Spaces before '{' are skipped by the
          // loop below, with or without a base.
          c = in.Get();
        }
        while (IsConfigSpace(c)) c = in.Get();
        if (c != '{')
        {
          ReportConfigError(in, "%s: '%c' encountered instead of '{'", GetContext().Data(), ConfigPrintable(c));
          ParamClass::DestroyEntry(cls);
          return ParamFileSyntaxError;
        }
        int result = cls->ParseBody(in, file);
        if (result != ParamFileOK)
        {
          ParamClass::DestroyEntry(cls);
          return result;
        }
        entry = cls;
      }
    }
    else if (std::strcmp(word, "enum") == 0)
    {
      ReadConfigWord(in, name); // the enumeration's own name is not used
      if (!Expect(in, '{', c))
      {
        ReportConfigError(in, "%s: '%c' encountered instead of '{'", GetContext().Data(), ConfigPrintable(c));
        return ParamFileSyntaxError;
      }
      // Numbering starts at 0. "= expr" sets the counter to the rounded result and later names
      // continue from there, so enum { a, b = 5, c } gives 0, 5 and 6. Without a file, an assigned
      // value is 0. Names become variables only when the file has an evaluator, and the enum adds
      // no member.
      int counter = 0;
      for (;;)
      {
        ReadConfigWord(in, name);
        c = SkipConfigSpace(in);
        if (c == '=')
        {
          c = SkipConfigSpace(in);
          if (c >= 0) in.Unget();
          ReadConfigValue(in, value, ",}", nullptr);
          c = in.Get();
          float number = file ? file->EvaluateNumber(value) : 0.0f;
          counter = ConfigRoundToInt(number);
        }
        if (file && file->GetEvaluator()) file->DefineVariable(name, static_cast<float>(counter), true, true);
        ++counter;
        if (c == ',') continue;
        if (c == '}') break;
        ReportConfigError(in, "%s: '%c' encountered instead of '}'", GetContext().Data(), ConfigPrintable(c));
        return ParamFileSyntaxError;
      }
      SkipClosing(in);
      continue;
    }
    else if (std::strcmp(word, "__EXEC") == 0)
    {
      // "__EXEC(text)" passes the text up to the first ')' to Execute and adds no member.
      if (!Expect(in, '(', c))
      {
        ReportConfigError(in, "%s: '%c' encountered instead of '('", GetContext().Data(), ConfigPrintable(c));
        return ParamFileSyntaxError;
      }
      ReadConfigValue(in, value, ")", nullptr);
      c = in.Get();
      if (c != ')')
      {
        ReportConfigError(in, "%s: '%c' encountered instead of ')'", GetContext().Data(), ConfigPrintable(c));
        return ParamFileSyntaxError;
      }
      SkipClosing(in);
      if (file) file->Execute(value);
      continue;
    }
    else
    {
      entry = ParseMemberStatement(*this, in, file, word);
      if (!entry) return ParamFileSyntaxError;
    }

    // A member joins the class only now, after its whole statement (and body) was read.
    if (FindIndex(entry->GetName()) >= 0)
    {
      // A duplicate is reported but the parse goes on: the first definition stays and the new
      // entry is destroyed.
      ReportConfigError(in, "%s: Member already defined.", GetContext(entry->GetName()).Data());
      ParamClass::DestroyEntry(entry);
      continue;
    }
    if (entry->GetName() == GAccessName)
    {
      // The entry gets the file before its int value is read. It is then set as the class access
      // and still added as a member.
      entry->SetFile(file);
      SetAccess(entry->GetIntValue());
    }
    AddEntry(entry);
  }
}

int ParamRawArray::Parse(QIStream &in, ParamFile *file)
{
  // Shares the counter with ParseBody, so an array inside a class counts both levels.
  ConfigNesting level(GTextNesting);
  if (level.Exceeded())
  {
    ReportConfigError(in, "Config: Classes and arrays nested deeper than %d levels", ConfigMaxNesting);
    return ParamFileSyntaxError;
  }
  int c = SkipConfigSpace(in);
  if (c != '{')
  {
    ReportConfigError(in, "Config: '%c' encountered instead of '{'", ConfigPrintable(c));
    return ParamFileSyntaxError;
  }
  ConfigToken value;
  for (;;)
  {
    c = SkipConfigSpace(in);
    // Only peeks: a nested '{' is consumed by the recursive Parse, and '#' by the Get below.
    if (c >= 0) in.Unget();
    int separator;
    if (c == '{')
    {
      int result = AddArray()->GetItems().Parse(in, file);
      if (result != ParamFileOK) return result;
      // The nested Parse consumed its '}' and the space after it, so this is the byte after the
      // nested list.
      separator = in.Get();
    }
    else if (c == '#')
    {
      in.Get();
      if (ProcessConfigDirective(in)) continue;
      ReportConfigError(in, "Config: Wrong # directive");
      return ParamFileSyntaxError;
    }
    else
    {
      c = SkipConfigSpace(in);
      bool expression = c == '@';
      if (!expression && c >= 0) in.Unget();
      bool quoted = false;
      // An expression passes no flag, so it is never treated as quoted.
      bool read = ReadConfigValue(in, value, ",;}", expression ? nullptr : &quoted);
      separator = in.Get();
      if (separator == ';') ReportConfigWarning(in, "Config: ';' used as a separator in the array");
      // An empty value before '}' (or a refused directive) adds nothing: {} and {1,} hold
      // no empty item, while {1,,2} holds one.
      if (read || separator == ',' || separator == ';')
      {
        if (expression)
          AddExpression(RString(value));
        else if (quoted)
          AddValue(RString(value));
        else
          AddUnquotedItem(*this, value, file);
      }
    }

    // End of input inside a list is a syntax error, even after a value.
    if (separator < 0)
    {
      ReportConfigError(in, "EOF encountered.");
      return ParamFileSyntaxError;
    }
    // A space as separator is skipped, and the next non-space byte must be ',', ';' or '}'.
    if (IsConfigSpace(separator)) separator = SkipConfigSpace(in);
    if (separator == '}')
    {
      // Consumes the space after '}' and pushes the next byte back for the caller's Expect or Get.
      c = SkipConfigSpace(in);
      if (c >= 0) in.Unget();
      Compact();
      return ParamFileOK;
    }
    if (separator == ',' || separator == ';') continue;
    // Any other byte, '=' for example, ends the list with a syntax error.
    ReportConfigError(in, "Config: '%c' encountered instead of ','", ConfigPrintable(separator));
    return ParamFileSyntaxError;
  }
}
