// uidriver's command line and the text helpers of its rules and transcript.
#include "tools/uidriver/driverOptions.hpp"

#include <cwctype>
#include <cstdlib>

const char DriverUsage[] =
  "usage: uidriver --transcript FILE [options] -- PROGRAM [ARGS...]\n"
  "Starts PROGRAM and answers the dialogs and message boxes (top-level \"#32770\" windows) of it\n"
  "and of the processes it starts, until they have all ended. Each window is written to FILE\n"
  "(UTF-8): its class and caption, its texts and buttons, and what was pressed. The exit code\n"
  "is PROGRAM's; 124 when the timeout ended the run (the processes still waited for are then\n"
  "written, \"waiting for ID IMAGE (parent ID)\"), 125 when PROGRAM could not be started.\n"
  "options:\n"
  "  --press \"MATCH=BUTTON[;BUTTON...]\"  in a window whose caption or texts contain MATCH\n"
  "                      (ignoring case; empty takes any window) press the buttons in order;\n"
  "                      BUTTON is a button's text (without '&', ignoring case) or #ID.\n"
  "                      The first matching rule applies.\n"
  "  --press-once \"MATCH=BUTTON[;BUTTON...]\"  as --press, for the first matching window only\n"
  "  --set \"MATCH=#ID=TEXT\"  set the text of control ID first (every matching rule)\n"
  "  --wait-for \"MATCH=FILE\"  in a window whose caption or texts contain MATCH, once it is in the\n"
  "                      transcript, wait until FILE exists (at most the timeout) before setting\n"
  "                      or pressing anything, so that another program can act while it shows\n"
  "                      (every matching rule)\n"
  "  --default BUTTON    button to press when no rule matches (else the default button)\n"
  "  --class NAME        also drive top-level windows of class NAME\n"
  "  --timeout SECONDS   end the run after this time (default 60)\n"
  "  --any               drive windows of every process\n"
  "  --geometry          also write each control's rectangle (\"geometry #ID X Y W H\", client\n"
  "                      pixels), the client size (\"client W H\") and the window's rectangle\n"
  "                      on the screen, frame included (\"screen X Y W H\")\n"
  "  --again             when a window closes, answer the windows still open again (a wizard\n"
  "                      page stays as it was after the message box it showed)\n"
  "  --env NAME=VALUE    start PROGRAM with the environment variable NAME set to VALUE (Wine\n"
  "                      takes TEMP and TMP from the registry, not from the Unix environment)\n"
  "  --snap FOLDER       before answering window N, write FOLDER\\snap-N.want (the window's\n"
  "                      caption, then the kinds and ids of its controls, then its screen\n"
  "                      rectangle \"X Y W H\") and wait up to 10\n"
  "                      seconds for FOLDER\\snap-N.done, so that another program can take a\n"
  "                      picture of the screen meanwhile\n";

namespace
{
/// Splits "A=B" at the first "=". False when there is none.
bool SplitAtEquals(const std::wstring &text, std::wstring &head, std::wstring &tail)
{
  // Only the first '=' splits, so "A=B=C" gives head "A" and tail "B=C". --set relies on this to
  // take MATCH and then split "#ID=TEXT" again.
  std::wstring::size_type eq = text.find(L'=');
  if (eq == std::wstring::npos) return false;
  head = text.substr(0, eq);
  tail = text.substr(eq + 1);
  return true;
}

/// "#123" → 123; 0 when it is not that form.
int ControlIdOf(const std::wstring &text)
{
  // A lone "#", or text not starting with '#', gives 0, which callers treat as no id.
  if (text.size() < 2 || text[0] != L'#') return 0;
  wchar_t *end = nullptr;
  long id = std::wcstol(text.c_str() + 1, &end, 10);
  // The parse must end at the terminator, so "#12x" is refused. Ids are kept within 1..65535
  // because the id later travels in the low word of WM_COMMAND's wParam.
  return end && *end == 0 && id > 0 && id <= 0xFFFF ? static_cast<int>(id) : 0;
}
} // namespace

bool ParseDriverOptions(const std::vector<std::wstring> &args, DriverOptions &options, std::wstring &error)
{
  // The list starts with "#32770" alone each time, and --class only appends to it, so dialogs are
  // always driven.
  options.classes.assign(1, L"#32770");
  size_t i = 0;
  // The lambda advances the shared index i past the value, so the loop's ++i then moves to the
  // next option. When no argument is left, it sets error and fails.
  auto value = [&](const wchar_t *name, std::wstring &out) {
    if (i + 1 >= args.size()) { error = std::wstring(name) + L" needs a value"; return false; }
    out = args[++i];
    return true;
  };
  for (; i < args.size(); ++i)
  {
    const std::wstring &arg = args[i];
    std::wstring v;
    if (arg == L"--")
    {
      // Everything after "--" belongs to the program, even arguments that look like options, and
      // parsing stops there.
      options.command.assign(args.begin() + i + 1, args.end());
      break;
    }
    if (arg == L"--transcript")
    {
      if (!value(L"--transcript", options.transcript)) return false;
    }
    else if (arg == L"--press" || arg == L"--press-once")
    {
      if (!value(arg.c_str(), v)) return false;
      DriverRule rule;
      rule.once = arg == L"--press-once";
      std::wstring list;
      if (!SplitAtEquals(v, rule.match, list) || list.empty())
      {
        error = L"--press needs MATCH=BUTTON: " + v;
        return false;
      }
      // The list is split at each ';'. Empty pieces are dropped, so "OK;;Next" presses OK, then
      // Next.
      for (std::wstring::size_type start = 0;;)
      {
        std::wstring::size_type semi = list.find(L';', start);
        std::wstring button = list.substr(start, semi == std::wstring::npos ? std::wstring::npos : semi - start);
        if (!button.empty()) rule.buttons.push_back(button);
        if (semi == std::wstring::npos) break;
        start = semi + 1;
      }
      options.pressRules.push_back(rule);
    }
    else if (arg == L"--set")
    {
      if (!value(L"--set", v)) return false;
      DriverRule rule;
      std::wstring rest, id;
      // The id is assigned inside the condition, and 0 means the middle part was not "#ID". For
      // example, "Setup=#1001=a=b" gives match "Setup", id 1001 and text "a=b".
      if (!SplitAtEquals(v, rule.match, rest) || !SplitAtEquals(rest, id, rule.text) ||
          (rule.controlId = ControlIdOf(id)) == 0)
      {
        error = L"--set needs MATCH=#ID=TEXT: " + v;
        return false;
      }
      options.setRules.push_back(rule);
    }
    else if (arg == L"--wait-for")
    {
      if (!value(L"--wait-for", v)) return false;
      DriverRule rule;
      // FILE must not be empty, but MATCH may be, which makes the rule apply to every window.
      if (!SplitAtEquals(v, rule.match, rule.text) || rule.text.empty())
      {
        error = L"--wait-for needs MATCH=FILE: " + v;
        return false;
      }
      options.waitRules.push_back(rule);
    }
    else if (arg == L"--default")
    {
      if (!value(L"--default", options.defaultButton)) return false;
    }
    else if (arg == L"--class")
    {
      if (!value(L"--class", v)) return false;
      options.classes.push_back(v);
    }
    else if (arg == L"--timeout")
    {
      if (!value(L"--timeout", v)) return false;
      wchar_t *end = nullptr;
      // wcstod accepts fractions such as 0.5. Trailing characters, zero or a negative value are
      // refused below.
      options.timeoutSeconds = std::wcstod(v.c_str(), &end);
      if (!end || *end || options.timeoutSeconds <= 0)
      {
        error = L"--timeout needs a positive number of seconds: " + v;
        return false;
      }
    }
    else if (arg == L"--any")
      options.anyProcess = true;
    else if (arg == L"--geometry")
      options.geometry = true;
    else if (arg == L"--again")
      options.answerAgain = true;
    else if (arg == L"--env")
    {
      if (!value(L"--env", v)) return false;
      std::wstring name, text;
      if (!SplitAtEquals(v, name, text) || name.empty())
      {
        error = L"--env needs NAME=VALUE: " + v;
        return false;
      }
      // An empty VALUE is accepted; only the name must be non-empty.
      options.environment.emplace_back(name, text);
    }
    else if (arg == L"--snap")
    {
      if (!value(L"--snap", options.snapFolder)) return false;
    }
    else
    {
      error = L"unknown option " + arg;
      return false;
    }
  }
  // These checks run after the loop, so options may come in any order before "--".
  if (options.transcript.empty()) { error = L"--transcript is missing"; return false; }
  if (options.command.empty()) { error = L"no program after --"; return false; }
  return true;
}

std::vector<std::wstring> TakePressRule(std::vector<DriverRule> &rules, const std::wstring &windowText)
{
  for (auto rule = rules.begin(); rule != rules.end(); ++rule)
  {
    if (!ContainsNoCase(windowText, rule->match)) continue;
    std::vector<std::wstring> buttons = rule->buttons;
    // The buttons are copied before erase, since erase invalidates `rule`. The function returns at
    // once, so the iterator is never used again.
    if (rule->once) rules.erase(rule);
    return buttons;
  }
  // An empty result makes Answer fall back to --default or to the window's default button.
  return {};
}

bool ContainsNoCase(const std::wstring &text, const std::wstring &match)
{
  // An empty match takes every window, which is how an empty MATCH in a rule works.
  if (match.empty()) return true;
  std::wstring a, b;
  // Both strings are upper-cased character by character and then searched as a plain substring.
  // For example, "Setup Wizard" contains "wiz".
  for (wchar_t c : text) a += static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
  for (wchar_t c : match) b += static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
  return a.find(b) != std::wstring::npos;
}

std::wstring PlainButtonText(const std::wstring &text)
{
  std::wstring plain;
  for (size_t i = 0; i < text.size(); ++i)
  {
    if (text[i] == L'&')
    {
      // "&&" becomes one literal '&' and skips the second character, while a single mnemonic '&'
      // is dropped. For example, "Save && &Exit" becomes "Save & Exit".
      if (i + 1 < text.size() && text[i + 1] == L'&') plain += L'&', ++i;
      continue;
    }
    plain += text[i];
  }
  std::wstring::size_type first = plain.find_first_not_of(L" \t");
  // A text of only blanks and tabs gives an empty string.
  if (first == std::wstring::npos) return std::wstring();
  return plain.substr(first, plain.find_last_not_of(L" \t") - first + 1);
}

std::wstring QuoteArgument(const std::wstring &arg)
{
  // An argument with no blank, tab or quote passes unchanged. An empty argument must still be
  // quoted as "" so it stays an argument.
  if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : arg)
  {
    // Backslashes are only counted here, because whether they must be doubled depends on whether a
    // quote follows them.
    if (c == L'\\') { ++backslashes; continue; }
    // Backslashes before a quote are doubled, and the quote escaped.
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  // Trailing backslashes come right before the closing quote, so they are doubled. For example,
  // "C:\My Dir\" ends in two backslashes followed by the quote.
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

std::wstring EscapeForTranscript(const std::wstring &text)
{
  // The surrounding quotes keep an empty text visible as "" and keep leading or trailing blanks
  // visible.
  std::wstring out = L"\"";
  for (wchar_t c : text)
  {
    switch (c)
    {
    // Backslash itself is escaped, so a text holding a backslash then 'n' is written as \\n and
    // cannot be mistaken for an escaped LF.
    case L'\\': out += L"\\\\"; break;
    case L'"': out += L"\\\""; break;
    case L'\r': out += L"\\r"; break;
    case L'\n': out += L"\\n"; break;
    case L'\t': out += L"\\t"; break;
    default: out += c;
    }
  }
  return out + L"\"";
}
