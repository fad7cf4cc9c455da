// Preproc: the C-like text preprocessor (includes, macros, ifdef blocks, comments, line joining).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "El/PreprocC/preprocInput.hpp"
#include "El/QStream/qOStream.hpp"
#include "El/QStream/qStream.hpp"
#include "Es/Containers/hashMap.hpp"
#include "Es/Strings/rString.hpp"

/// Error codes of a preprocessor run (Preproc::GetError). Codes 3 and 5 are not used.
enum PreprocError
{
  PreprocOK = 0,                  ///< no error; also a failed run that ended inside an ifdef block
  PreprocCannotOpen = 1,          ///< a file cannot be opened (or includes nest too deep)
  PreprocIncludeName = 2,         ///< include not followed by a double quote or '<'
  PreprocParameterList = 4,       ///< a parameter list that does not end with ')'
  PreprocBlockEnd = 6,            ///< else or endif outside a conditional block
  PreprocUnknownDirective = 7,    ///< '#' at a line start not followed by one of the directives
  PreprocEndInArguments = 8,      ///< end of data inside macro arguments
  PreprocTooManyArguments = 9,    ///< more arguments than the macro has parameters
  PreprocTooFewArguments = 10,    ///< fewer arguments than parameters, or no '(' after the name
  PreprocIdentifierExpected = 11, ///< ifdef, ifndef or undef without an identifier
  PreprocSecondElse = 12,         ///< a second else in one conditional block
  PreprocNestingTooDeep = 13,     ///< macro calls and conditional blocks nest deeper than MaxNesting
  PreprocOutputTooLarge = 14,     ///< the run writes more than MaxOutput bytes
  PreprocExpansionTooLong = 15,   ///< the run reads more than MaxRead characters
};

/// One preprocessor run over a text file: its includes, macros with parameters, stringizing
/// ('#') and pasting ('##'), ifdef/ifndef/else/endif blocks on whether a macro is defined,
/// comments and backslash line joining. It differs from the C preprocessor on purpose: comments
/// leave nothing behind but their line ends, every line loses its leading blanks, directives
/// start only at a line start with no blank after '#', there is no if/elif/error/pragma/line,
/// a macro name with parameters must be followed directly by '(', arguments are expanded as
/// they are read and the arguments of outer calls are visible inside the macros they call,
/// and `__LINE__` counts the line ends read before it (0 on a file's first line).
///
/// Where included files come from, and what is written when a file starts and ends, are given
/// by the subclass (OpenInclude, CloseInclude, OnNewLine).
///
/// The main loop (ProcessBlock) in brief:
///
///     start of file / LF --skip blanks--> next token --'#'--> directive --> handler
///            ^                                  |                             |
///            |                                  v                             |
///            +---- '"' toggles a string (copied as is) / '//' '/*' dropped /  |
///                  identifier expanded / other token copied  <----------------+
///
/// An ifdef handler runs the main loop again (with no output for a skipped part); the block
/// ends when that loop meets an else or endif directive (error 6, which the handler clears).
class Preproc
{
public:
  /// A named symbol: a heap copy of its name. The default symbol is named "00NULL00".
  class Symbol
  {
  public:
    Symbol();
    explicit Symbol(const char *name);
    Symbol(const Symbol &src);
    Symbol &operator=(const Symbol &src);
    virtual ~Symbol();
    /// The name (the key in a symbol map).
    const char *GetKey() const { return _name; }

  protected:
    char *_name; ///< malloc'ed copy of the name
  };

  /// A symbol with a value (a heap text or null): what a macro holds its body in.
  class MacroParam : public Symbol
  {
  public:
    MacroParam() : _value(nullptr) {}
    /// `name` with a copy of `value` (null stays null).
    MacroParam(const char *name, const char *value);
    MacroParam(const MacroParam &src);
    MacroParam &operator=(const MacroParam &src);
    ~MacroParam() override;
    /// The value, null when none.
    const char *GetValue() const { return _value; }
    /// Replaces the value by a copy of `value` (null allowed).
    void SetValue(const char *value);

  protected:
    char *_value; ///< malloc'ed text, or null
  };

  /// A macro: its body is the value ("" when empty).
  class DefineSymb : public MacroParam
  {
  public:
    DefineSymb() : _expanding(0), _hasParams(false) {}
    /// A macro named `name` with an empty body, no parameters, expansion count 0.
    explicit DefineSymb(const char *name);

    /// Adds a parameter named `name` after the others; a name given twice stands for its
    /// later place.
    void AddParameter(const char *name);
    /// How many parameters the macro has.
    int ParameterCount() const { return _parameterCount; }
    /// The place (from 0) of the parameter `name`, -1 when the macro has none of that name.
    int FindParameter(const char *name) const;

  private:
    friend class Preproc;

    std::map<std::string, int, std::less<>> _params; ///< parameter name -> its (last) place
    int _parameterCount = 0;                         ///< parameters, names given twice included
    int _expanding;   ///< expansions of this macro in progress (1 while it is being defined)
    bool _hasParams;  ///< defined with a parameter list (possibly empty)
  };

  /// Symbol map of macros (case-sensitive names).
  typedef MapStringToClass<DefineSymb> MacroMap;

  /// The arguments of one macro call being expanded, and the next (outer) call's. The texts
  /// share one small buffer, so that an argument costs about what its characters cost.
  struct MacTableList
  {
    explicit MacTableList(const DefineSymb &called) : macro(called), texts(InitialArgumentBytes) {}
    /// The text of argument `index` (terminated).
    const char *Argument(int index) const { return texts.GetData().Data() + starts[index]; }

    const DefineSymb &macro;      ///< the macro called: its parameters name the arguments
    QOStrStream texts;            ///< the arguments' texts in order, each followed by a zero
    std::vector<int> starts;      ///< where each argument's text starts in `texts`
    MacTableList *next = nullptr; ///< outer call, null for the outermost
  };

  /// Most files open at once (the top-level file counts): deeper includes fail with error 1,
  /// so a file that includes itself ends the run instead of the stack.
  static constexpr int MaxIncludeDepth = 32;
  /// Most macro calls (nested in arguments or in macro bodies) and taken conditional blocks in
  /// progress at once: one more fails with error 13 and a log line naming the file and line.
  /// Far beyond what real files do, and each level costs a few hundred bytes of stack.
  static constexpr int MaxNesting = 128;
  /// Most bytes one run writes, into its output and into macro arguments together: one more
  /// fails with error 14 and a log line naming the file and line. Nesting alone does not bound
  /// the output (a parameter used twice, nested 30 times, is 2^30 copies), and the callers keep
  /// the output in memory, as the run keeps its arguments. Real configurations and
  /// stringtables stay below a few MB.
  static constexpr int MaxOutput = 32 << 20;
  /// Most characters one run reads, from its files and from macro bodies (each expansion reads
  /// its body again): the work of the run, bounded also where expansions write nothing. One
  /// more fails with error 15 and a log line. Opening a file, calling a macro and binding an
  /// argument count as IncludeCost, CallCost and ArgumentCost characters more, their work
  /// besides reading, so repeated includes, calls and arguments that read little stop too. Twice MaxOutput, since real files read
  /// about as much as they write.
  static constexpr int MaxRead = 2 * MaxOutput;
  /// What opening a file counts against MaxRead, besides the characters read from it.
  static constexpr int IncludeCost = 4096;
  /// What a macro call counts against MaxRead, besides the characters of its body: about the
  /// bytes it copies to keep the token it interrupts.
  static constexpr int CallCost = 256;
  /// What an argument bound to a parameter counts against MaxRead, besides its characters: an
  /// empty argument reads one character but costs as long as a few (ending it, keeping its
  /// place, finding it), so that calls of many empty arguments stop within the time a run of
  /// ordinary text takes at the limit, and well before.
  static constexpr int ArgumentCost = 16;
  /// The first buffer of a call's arguments (it grows as needed).
  static constexpr int InitialArgumentBytes = 256;

  /// No macros, no output, line 0, error 0, empty current file.
  Preproc();
  virtual ~Preproc();
  Preproc(const Preproc &) = delete;
  Preproc &operator=(const Preproc &) = delete;

  /// Processes the file `path` (opened through OpenInclude) into `output`. True on success;
  /// false with the error code in GetError otherwise. May be called once per object (macros
  /// defined by the run stay defined).
  bool Process(QOStream *output, const char *path);
  /// The error code of the last run (PreprocError).
  int GetError() const { return _error; }
  /// What the error names, empty when it names nothing: "#if" for an unknown directive.
  const RString &GetErrorDetail() const { return _errorDetail; }
  /// True when a macro named `name` is defined.
  bool IsDefined(const char *name) const { return MacroMap::NotNull(_macros.Find(name)); }

protected:
  /// Called when a file starts and after every token that holds a LF. Default: nothing.
  virtual void OnNewLine(QOStream *output) {}
  /// Opens a file of the run (the top-level one too): a new stream, or null when it cannot be
  /// opened.
  virtual QIStream *OpenInclude(const char *path) = 0;
  /// Closes and releases a stream that OpenInclude returned.
  virtual void CloseInclude(QIStream *stream) = 0;

  /// Defines a macro without parameters whose body is `body` (null for empty), replacing an
  /// earlier macro of the name.
  void DefineMacro(const char *name, const char *body);
  /// Writes `text` when `output` is given, counting it against MaxOutput.
  void Write(QOStream *output, const char *text);

  QOStream *_output;        ///< where the processed text goes
  MacroMap _macros;         ///< the defined macros
  MacTableList *_activeArgs;///< argument tables of the calls being expanded, innermost first
  int _token;               ///< kind of the current token (PreprocTokenKind)
  char _tokenText[PreprocInput::TokenBufferSize]; ///< text of the current token
  int _line;                ///< line ends read in the current file (the value of __LINE__)
  RString _currentFile;     ///< the current file as named (the value of __FILE__)
  int _error;               ///< error code (PreprocError)
  RString _errorDetail;     ///< what the error names (GetErrorDetail)
  bool _failing;            ///< set while CloseInclude closes a file whose processing failed

private:
  /// Reads the next token from the current input; counts a token holding a LF as a new line.
  void NextToken();
  /// Writes `count` LFs when `output` is given, counting them against MaxOutput.
  void WriteLineEnds(QOStream *output, int count);
  /// Skips the block comment that the current token starts, writing its LFs when `output` is
  /// given and counting them in _line.
  void SkipBlockComment(QOStream *output);
  /// Counts `bytes` written against MaxOutput; false when the run stops (or has stopped).
  bool SpendWriting(long long bytes);
  /// Counts `chars` read against MaxRead; false when the run stops (or has stopped).
  bool SpendReading(long long chars);
  /// Adds `amount` to `spent`; past `limit` the run stops: error `error`, a log line saying
  /// `what` with the limit, and from then on no output and only the end of data as token.
  bool Spend(long long &spent, long long amount, long long limit, int error, const char *what);

  /// The main loop over tokens up to the end of data (true) or an error or block end (false).
  bool ProcessBlock(QOStream *output);
  /// A '#' at a line start: dispatches on the directive.
  bool HandleDirective(QOStream *output);
  bool HandleInclude(QOStream *output);
  bool HandleDefine(QOStream *output);
  bool ReadParameterList(DefineSymb &macro);
  void ReadDefineBody(DefineSymb &macro, QOStream *output);
  bool HandleUndef();
  bool HandleIfdef(QOStream *output, bool defined);

  /// Expands the identifier that is the current token into `output` (see the class comment);
  /// leaves the token after it (or after the call) current. False on an error.
  bool ExpandIdentifier(QOStream *output);
  /// The text bound to `name` in the innermost argument table that has it, or null.
  const char *FindMacroArgument(const char *name) const;
  /// Reads the arguments of a call of `macro` (the token after its name is current). True for
  /// a call, with `args` the new argument table (null without parameters); false when there is
  /// no call (the error is set when it failed).
  bool ReadMacroArgs(const DefineSymb &macro, MacTableList *&args);
  /// Reads one argument onto the end of `texts`, with a zero after it; true when more
  /// arguments follow. Sets the error on failure.
  bool ReadMacroArg(QOStrStream &texts);
  /// Expands the body of `macro` into `output` with `args` active (null when none).
  bool ExpandMacroBody(DefineSymb &macro, MacTableList *args, QOStream *output);

  /// False, with error 13 and a log line, when no further macro call or block may start.
  bool NestingAllowed();
  /// Counts one macro call or conditional block in _nesting for as long as it lives.
  struct NestingLevel
  {
    explicit NestingLevel(int &nesting) : _nesting(nesting) { ++_nesting; }
    ~NestingLevel() { --_nesting; }
    int &_nesting;
  };

  PreprocInput *_input; ///< characters of the current file or macro body
  int _includeDepth;    ///< files open now
  int _nesting;         ///< macro calls and taken conditional blocks in progress
  long long _written;   ///< bytes written by the run (output and arguments)
  long long _read;      ///< characters read by the run (files and macro bodies)
  int _stopped;         ///< the error of a limit that stopped the run, PreprocOK while it goes on
};
