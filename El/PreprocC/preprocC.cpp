// The preprocessor's run over a file: the main loop and the include, define, undef and ifdef directives.
#include "El/PreprocC/preprocC.hpp"

#include <cstring>
#include <string>

#include "Es/Framework/appFrame.hpp"

Preproc::Preproc()
  : _output(nullptr), _activeArgs(nullptr), _token(PTStartOfFile), _line(0), _error(PreprocOK), _failing(false),
    _input(nullptr),
    _includeDepth(0), _nesting(0), _written(0), _read(0), _stopped(PreprocOK)
{
  _tokenText[0] = 0;
}

Preproc::~Preproc()
{
  // Frees any argument tables still chained on _activeArgs, following the next links from the
  // innermost call outward.
  while (_activeArgs)
  {
    MacTableList *next = _activeArgs->next;
    delete _activeArgs;
    _activeArgs = next;
  }
}

void Preproc::DefineMacro(const char *name, const char *body)
{
  DefineSymb macro(name);
  macro.SetValue(body ? body : "");
  _macros.Insert(macro);
}

// HandleInclude calls this again for each include; the line, error and current file are reset per
// file, and HandleInclude restores the line and file afterwards.
bool Preproc::Process(QOStream *output, const char *path)
{
  _output = output;
  _line = 0;
  _error = PreprocOK;
  _errorDetail = RString();
  _currentFile = path;
  // The cost is charged before the depth check, so refused opens also count toward MaxRead.
  if (!SpendReading(IncludeCost))
  {
    _error = _stopped;
    return false;
  }
  // With 32 files already open, a 33rd is refused.
  if (_includeDepth >= MaxIncludeDepth)
  {
    FrameLogError("Cannot include file %s: more than %d files nested", path, MaxIncludeDepth);
    _error = PreprocCannotOpen;
    return false;
  }
  QIStream *stream = OpenInclude(path);
  if (!stream)
  {
    FrameLogError("Cannot include file %s", path);
    _error = PreprocCannotOpen;
    return false;
  }
  // A fresh file's first token is handled like a line start, and OnNewLine sets its line counter
  // to 1.
  _token = PTStartOfFile;
  OnNewLine(output);
  PreprocInput input(stream);
  // The including file's input is saved and restored at the end, so reading resumes in that file
  // after the include.
  PreprocInput *outer = _input;
  _input = &input;
  ++_includeDepth;
  bool ok = ProcessBlock(output);
  --_includeDepth;
  if (_stopped != PreprocOK)
  {
    // Whatever the loops made of the end of data that the stop left them with, the run failed
    // on the limit.
    _error = _stopped;
    ok = false;
  }
  _input = outer;
  // _failing is set only while CloseInclude runs, so a subclass can record the position where
  // processing failed.
  _failing = !ok;
  CloseInclude(stream);
  _failing = false;
  return ok;
}

bool Preproc::NestingAllowed()
{
  // The 129th call or block in progress fails; _line + 1 turns the count of line ends read into
  // the usual line number.
  if (_nesting < MaxNesting) return true;
  FrameLogError("File %s, line %d: macro calls and conditional blocks nested deeper than %d levels", _currentFile.Data(),
                _line + 1, MaxNesting);
  _error = PreprocNestingTooDeep;
  return false;
}

bool Preproc::Spend(long long &spent, long long amount, long long limit, int error, const char *what)
{
  // Once stopped, every later spend fails without adding anything. The limit itself is allowed:
  // spending that reaches exactly MaxRead still succeeds.
  if (_stopped != PreprocOK) return false;
  spent += amount;
  if (spent <= limit) return true;
  FrameLogError("File %s, line %d: %s %lld", _currentFile.Data(), _line + 1, what, limit);
  _stopped = error;
  _error = error;
  return false;
}

bool Preproc::SpendWriting(long long bytes)
{
  return Spend(_written, bytes, MaxOutput, PreprocOutputTooLarge, "the run writes more bytes than");
}

bool Preproc::SpendReading(long long chars)
{
  return Spend(_read, chars, MaxRead, PreprocExpansionTooLong, "the run reads more characters than");
}

void Preproc::NextToken()
{
  if (_stopped == PreprocOK)
  {
    _token = _input->ReadToken(_tokenText);
    // Characters are charged after the token is read; a token holding any LF counts as one line.
    if (SpendReading(_input->TakeCharsRead()))
    {
      if (!std::strchr(_tokenText, '\n')) return;
      ++_line;
      OnNewLine(_output);
      return;
    }
  }
  // A stopped run sees the end of its data everywhere, so every loop ends at once.
  _token = PTEndOfData;
  _tokenText[0] = 0;
}

void Preproc::Write(QOStream *output, const char *text)
{
  if (!output) return;
  size_t length = std::strlen(text);
  // When the text does not fit, all of it is dropped rather than part of it.
  if (SpendWriting(static_cast<long long>(length)))
    output->Write(text, static_cast<int>(length));
}

void Preproc::SkipBlockComment(QOStream *output)
{
  int lines = _input->SkipBlockComment();
  // The comment's LFs are written out and counted, so later lines keep their numbers in the
  // output.
  _line += lines;
  WriteLineEnds(output, lines);
}

void Preproc::WriteLineEnds(QOStream *output, int count)
{
  if (!output || count <= 0) return;
  if (!SpendWriting(count)) return;
  for (int n = 0; n < count; ++n) output->Put('\n');
}

bool Preproc::ProcessBlock(QOStream *output)
{
  bool inString = false;
  while (_token != PTEndOfData)
  {
    // A quote toggles string mode even in a skipped block; inside a string every token,
    // identifiers and comments included, is copied without expansion.
    if (_token == PTQuote) inString = !inString;
    if (inString)
    {
      Write(output, _tokenText);
      NextToken();
      continue;
    }
    switch (_token)
    {
    case PTStartOfFile:
    case PTLineEnd:
    {
      bool lineEnd = _token == PTLineEnd;
      if (output)
      {
        // Lines joined by a backslash come back as empty lines, so later lines keep their numbers.
        int joined = _input->TakeJoinedLines();
        _line += joined;
        WriteLineEnds(output, joined);
      }
      // Blanks are skipped before the next token, which drops leading blanks and lets a '#' count
      // as a line start. The LF itself is written only after that token is read.
      _input->SkipBlanks();
      NextToken();
      if (lineEnd) WriteLineEnds(output, 1);
      if (_token == PTHash && !HandleDirective(output)) return false;
      break;
    }
    case PTLineComment:
      _input->SkipToLineEnd();
      NextToken();
      break;
    case PTBlockComment:
      SkipBlockComment(output);
      NextToken();
      break;
    case PTIdentifier:
      // In a skipped block, identifiers are read past without expansion.
      if (!output)
        NextToken();
      else if (!ExpandIdentifier(output))
        return false;
      break;
    default:
      Write(output, _tokenText);
      NextToken();
      break;
    }
  }
  return true;
}

bool Preproc::HandleDirective(QOStream *output)
{
  NextToken();
  _input->SkipBlanks();
  switch (_token)
  {
  case PTInclude:
  case PTDefine:
  case PTUndef:
  case PTIfdef:
  case PTIfndef:
  {
    // A skipped block handles no directive: the keyword is ordinary text there.
    if (!output) return true;
    int directive = _token;
    NextToken();
    switch (directive)
    {
    case PTInclude: return HandleInclude(output);
    case PTDefine: return HandleDefine(output);
    case PTUndef: return HandleUndef();
    default: return HandleIfdef(output, directive == PTIfdef);
    }
  }
  case PTElse:
  // This ends the ProcessBlock that HandleIfdef started; at the top level it fails the run with
  // error 6.
  case PTEndif:
    _error = PreprocBlockEnd;
    return false;
  default:
  {
    // The directive as written, up to the end of its word (a '#' alone names nothing more).
    size_t length = 0;
    while (static_cast<unsigned char>(_tokenText[length]) > ' ') ++length;
    _errorDetail = "#" + RString(_tokenText, static_cast<int>(length));
    _error = PreprocUnknownDirective;
    return false;
  }
  }
}

bool Preproc::HandleInclude(QOStream *output)
{
  if (_token != PTQuote && _token != PTLess)
  {
    _error = PreprocIncludeName;
    return false;
  }
  char name[PreprocInput::TokenBufferSize];
  _input->ReadUntil(name, _token == PTQuote ? '"' : '>');
  // Process resets the line and current file, so they are saved here. The first NextToken
  // afterwards reads the closing character and the second moves past it.
  int line = _line;
  RString file = _currentFile;
  if (!Process(output, name)) return false;
  NextToken(); // the closing character
  _line = line;
  _currentFile = file;
  NextToken();
  return true;
}

bool Preproc::HandleDefine(QOStream *output)
{
  // Until its definition is complete the macro counts as being expanded.
  DefineSymb fresh(_tokenText);
  fresh._expanding = 1;
  _macros.Insert(fresh);
  // The stored entry is looked up after insertion, so the parameters and body go to the map's
  // macro and not to the local one.
  DefineSymb *macro = _macros.Find(fresh.GetKey());
  if (MacroMap::IsNull(macro)) macro = &fresh; // not stored (reported): read and drop the definition
  NextToken();
  if (_token == PTLeftParen)
  {
    macro->_hasParams = true;
    if (!ReadParameterList(*macro)) return false;
  }
  unsigned char first = static_cast<unsigned char>(_tokenText[0]);
  // One run of blanks after the name or parameter list is skipped. A LF is not skipped, so
  // "#define A" ends with an empty body.
  if (first != 0 && first <= ' ' && first != '\n')
  {
    _input->SkipBlanks();
    NextToken();
  }
  ReadDefineBody(*macro, output);
  // Brings the count back to 0 once the definition is complete.
  --macro->_expanding;
  return true;
}

bool Preproc::ReadParameterList(DefineSymb &macro)
{
  _input->SkipBlanks();
  NextToken();
  // Commas are optional and a trailing comma is accepted: "(a b)" and "(a,)" both parse. Any token
  // other than an identifier, a comma or ')' gives error 4.
  while (_token == PTIdentifier)
  {
    macro.AddParameter(_tokenText);
    _input->SkipBlanks();
    NextToken();
    if (_token != PTComma) continue;
    _input->SkipBlanks();
    NextToken();
  }
  if (_token != PTRightParen)
  {
    _error = PreprocParameterList;
    return false;
  }
  _input->SkipBlanks();
  NextToken();
  return true;
}

void Preproc::ReadDefineBody(DefineSymb &macro, QOStream *output)
{
  std::string body;
  // The body is the tokens concatenated up to the line end, which is not included. Comments are
  // dropped, but a block comment's LFs still reach the output.
  while (_token != PTLineEnd && _token != PTEndOfData)
  {
    switch (_token)
    {
    case PTLineComment: _input->SkipToLineEnd(); break;
    case PTBlockComment: SkipBlockComment(output); break;
    default: body += _tokenText; break;
    }
    NextToken();
  }
  macro.SetValue(body.c_str());
}

bool Preproc::HandleUndef()
{
  if (_token != PTIdentifier)
  {
    _error = PreprocIdentifierExpected;
    return false;
  }
  _macros.Erase(_tokenText);
  NextToken();
  return true;
}

bool Preproc::HandleIfdef(QOStream *output, bool defined)
{
  if (_token != PTIdentifier)
  {
    _error = PreprocIdentifierExpected;
    return false;
  }
  if (!NestingAllowed()) return false;
  // The block counts toward MaxNesting for as long as this handler runs.
  NestingLevel level(_nesting);
  bool taken = IsDefined(_tokenText) == defined;
  NextToken();
  // Each part runs until an else or endif directive ends it with error 6.
  if (ProcessBlock(taken ? output : nullptr) || _error != PreprocBlockEnd) return false;
  _error = PreprocOK;
  if (_token == PTElse)
  {
    NextToken();
    // The else part gets the opposite output, so exactly one of the two parts is written.
    if (ProcessBlock(taken ? nullptr : output) || _error != PreprocBlockEnd) return false;
    _error = PreprocOK;
  }
  // Only an else part ended by another else reaches this point, giving error 12.
  if (_token != PTEndif)
  {
    _error = PreprocSecondElse;
    return false;
  }
  NextToken();
  return true;
}
