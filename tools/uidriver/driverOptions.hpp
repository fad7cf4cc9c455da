// uidriver's command line: the program to start and the rules for the windows it shows.
#pragma once

#include <string>
#include <utility>
#include <vector>

/// What to do with a window whose caption or texts contain `match` (ignoring case; an empty
/// match takes every window).
struct DriverRule
{
  std::wstring match;                ///< text to look for in the window
  std::vector<std::wstring> buttons; ///< buttons to press in order ("#ID" or a button text)
  int controlId = 0;                 ///< --set: the control whose text is set (0 for --press)
  std::wstring text;                 ///< --set: the text
  bool once = false;                 ///< --press-once: answers one window, then is dropped
};

/// Everything the command line says.
struct DriverOptions
{
  std::wstring transcript;               ///< transcript file
  std::vector<DriverRule> pressRules;    ///< --press rules, in order; the first match applies
  std::vector<DriverRule> setRules;      ///< --set rules; every match applies, before pressing
  std::vector<DriverRule> waitRules;     ///< --wait-for rules (`text` the file); every match applies, first of all
  std::wstring defaultButton;            ///< --default: when no rule matches (empty: the window's default button)
  std::vector<std::wstring> classes;     ///< window classes driven ("#32770" always)
  double timeoutSeconds = 60;            ///< --timeout
  bool anyProcess = false;               ///< --any: windows of every process, not only the driven ones
  bool geometry = false;                 ///< --geometry: control rectangles in the transcript
  bool answerAgain = false;              ///< --again: a window's closing makes the others be answered again
  std::wstring snapFolder;               ///< --snap: folder of the picture hand-over files, empty for none
  std::vector<std::pair<std::wstring, std::wstring>> environment; ///< --env: variables the program gets
  std::vector<std::wstring> command;     ///< program and its arguments
};

/// Usage text.
extern const char DriverUsage[];

/// Reads the arguments after the program name. False with `error` set when they are wrong.
bool ParseDriverOptions(const std::vector<std::wstring> &args, DriverOptions &options, std::wstring &error);

/// The buttons of the first press rule whose match `windowText` contains (empty when none);
/// a --press-once rule is removed from `rules` once it has answered.
std::vector<std::wstring> TakePressRule(std::vector<DriverRule> &rules, const std::wstring &windowText);

/// True when `text` contains `match` ignoring case (ASCII letters and towupper).
bool ContainsNoCase(const std::wstring &text, const std::wstring &match);

/// A button text as a user reads it: without "&" markers (a doubled "&&" is one "&"), without
/// surrounding blanks.
std::wstring PlainButtonText(const std::wstring &text);

/// One command-line argument quoted for CreateProcess so that the program's parser gets it back.
std::wstring QuoteArgument(const std::wstring &arg);

/// `text` for a transcript line: in double quotes; backslash, quote, CR, LF and TAB escaped.
std::wstring EscapeForTranscript(const std::wstring &text);
