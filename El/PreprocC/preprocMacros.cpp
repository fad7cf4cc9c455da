// Macro expansion of the preprocessor: __FILE__, __LINE__, arguments, calls and macro bodies.
#include "El/PreprocC/preprocC.hpp"

#include <cstring>

#include "Es/Strings/formatText.hpp"

// Checks __FILE__ and __LINE__ first, then arguments of the active calls, then macros. Returns
// false only when an error is set or a limit stops a call. Otherwise it consumes the identifier
// and writes either its expansion or the name itself.
bool Preproc::ExpandIdentifier(QOStream *output)
{
  if (std::strcmp(_tokenText, "__FILE__") == 0)
  {
    Write(output, "\"");
    Write(output, _currentFile);
    Write(output, "\"");
    NextToken();
    return true;
  }
  if (std::strcmp(_tokenText, "__LINE__") == 0)
  {
    Write(output, FormatInt(_line));
    NextToken();
    return true;
  }
  // Arguments take precedence over macros of the same name. The innermost call is searched first
  // because _activeArgs is chained newest first.
  if (const char *argument = FindMacroArgument(_tokenText))
  {
    Write(output, argument);
    NextToken();
    return true;
  }
  DefineSymb *macro = _macros.Find(_tokenText);
  // _expanding is nonzero while the macro's body is being expanded further up the stack. Its name
  // is then copied as plain text, which stops a body such as "#define A A" from expanding forever.
  bool call = MacroMap::NotNull(macro) && macro->_expanding == 0;
  // These limits are checked before the name is consumed, so when one stops the call nothing is
  // written.
  if (call && (!NestingAllowed() || !SpendReading(CallCost))) return false;
  NestingLevel level(_nesting);
  MacTableList *args = nullptr;
  if (!call || !ReadMacroArgs(*macro, args))
  {
    // No call: the name (or, after a failed call, the token where it failed) is copied.
    Write(output, _tokenText);
    NextToken();
    return _error == PreprocOK;
  }
  return ExpandMacroBody(*macro, args, output);
}

const char *Preproc::FindMacroArgument(const char *name) const
{
  for (const MacTableList *table = _activeArgs; table; table = table->next)
  {
    int index = table->macro.FindParameter(name);
    if (index >= 0) return table->Argument(index);
  }
  return nullptr;
}

bool Preproc::ReadMacroArgs(const DefineSymb &macro, MacTableList *&args)
{
  args = nullptr;
  NextToken();
  // For a macro without parameters, the token after the name is left as the current token;
  // ExpandMacroBody saves it and restores it afterwards.
  if (!macro._hasParams) return true;
  if (_token != PTLeftParen)
  {
    _error = PreprocTooFewArguments;
    return false;
  }
  NextToken();
  int count = 0;
  // "F()" reads no arguments; for a macro with one parameter this is reported as
  // PreprocTooFewArguments further down.
  if (_token == PTRightParen)
    NextToken();
  else
  {
    args = new MacTableList(macro);
    for (bool more = true; more; ++count)
    {
      // Offset of this argument in the shared texts stream. Arguments are stored one after
      // another, each ended by a 0.
      int start = args->texts.TellP();
      more = ReadMacroArg(args->texts);
      if (_error != PreprocOK) break;
      // Checked after the argument is read, so the extra argument is what trips the check.
      // Example: with two parameters, "F(a,b,c)" reaches c with count 2, which is at least 2,
      // giving PreprocTooManyArguments.
      if (count >= macro.ParameterCount())
      {
        _error = PreprocTooManyArguments;
        break;
      }
      // Counted as read, so that the read limit bounds the time calls of many arguments take.
      if (!SpendReading(ArgumentCost)) break;
      args->starts.push_back(start);
    }
  }
  if (_error == PreprocOK && count < macro.ParameterCount()) _error = PreprocTooFewArguments;
  if (_error == PreprocOK) return true;
  // On any failure the partly built list is freed and the caller gets null.
  delete args;
  args = nullptr;
  return false;
}

bool Preproc::ReadMacroArg(QOStrStream &texts)
{
  // depth counts nested parentheses, so a comma inside "(a,b)" does not split the argument. Inside
  // a string, commas and parentheses are copied as they are.
  int depth = 0;
  bool inString = false;
  for (;;)
  {
    if (_token == PTEndOfData)
    {
      _error = PreprocEndInArguments;
      return false;
    }
    if (_token == PTQuote) inString = !inString;
    if (!inString)
    {
      // A ')' at depth 0 ends the last argument and returns false (no more arguments), while a
      // comma at depth 0 returns true.
      bool last = _token == PTRightParen && depth == 0;
      if (last || (_token == PTComma && depth == 0))
      {
        texts.Put(0);
        NextToken();
        return !last;
      }
      if (_token == PTIdentifier)
      {
        // Arguments are expanded as they are read, before they are bound.
        if (!ExpandIdentifier(&texts)) return false;
        // ExpandIdentifier has already moved past the identifier, so NextToken must not be called
        // again here.
        continue;
      }
      if (_token == PTLeftParen) ++depth;
      if (_token == PTRightParen) --depth;
    }
    Write(&texts, _tokenText);
    NextToken();
  }
}

bool Preproc::ExpandMacroBody(DefineSymb &macro, MacTableList *args, QOStream *output)
{
  // These arguments are pushed onto _activeArgs so that identifiers in the body find them before
  // any arguments of enclosing calls.
  if (args)
  {
    args->next = _activeArgs;
    _activeArgs = args;
  }
  ++macro._expanding;
  // The current token is saved because the body is read into _token; it is restored at the end, so
  // the caller continues with the token that followed the call.
  int token = _token;
  char tokenText[PreprocInput::TokenBufferSize];
  std::memcpy(tokenText, _tokenText, sizeof(tokenText));
  const char *body = macro.GetValue() ? macro.GetValue() : "";
  QIStrStream bodyStream(body, static_cast<int>(std::strlen(body)));
  PreprocInput input(&bodyStream);
  PreprocInput *outer = _input;
  // Pointing _input at the body stream makes the tokens read below come from the body; the outer
  // input is restored afterwards.
  _input = &input;

  bool ok = true, inString = false;
  // Starting from PTStartOfFile means the body's first identifier is never stringized.
  int previous = PTStartOfFile;
  NextToken();
  while (ok && _token != PTEndOfData)
  {
    if (_token == PTQuote) inString = !inString;
    int kind = _token;
    if (!inString && kind == PTIdentifier)
    {
      // "#name" stringizes; "##" is dropped, which pastes its neighbours.
      bool stringize = previous == PTHash;
      // Example: a body "#x" with x bound to "a+b" writes "a+b" wrapped in quotes.
      if (stringize) Write(output, "\"");
      ok = ExpandIdentifier(output);
      if (stringize) Write(output, "\"");
    }
    else
    {
      // Outside strings, '#' and "##" are not written, so "a##b" writes "ab" when neither name is
      // a macro. Blanks around "##" are still copied.
      if (inString || (kind != PTHash && kind != PTHashHash)) Write(output, _tokenText);
      NextToken();
    }
    previous = kind;
  }

  // The state is restored even when ok is false, so the outer input and the argument chain stay
  // valid after an error.
  _input = outer;
  _token = token;
  std::memcpy(_tokenText, tokenText, sizeof(tokenText));
  --macro._expanding;
  if (args)
  {
    _activeArgs = args->next;
    delete args;
  }
  return ok && _error == PreprocOK;
}
