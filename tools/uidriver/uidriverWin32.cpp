// uidriver: starts a program and answers its dialogs and message boxes, writing a transcript.
#include <windows.h>

#include <shellapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/uidriver/driverGeometry.hpp"
#include "tools/uidriver/driverOptions.hpp"
#include "tools/uidriver/driverWindow.hpp"

namespace
{
/// Exit codes of the driver itself.
constexpr int ExitTimeout = 124;
constexpr int ExitCannotStart = 125;
constexpr int ExitUsage = 2;
/// Pause between two looks at the windows.
constexpr DWORD PollMs = 50;
/// Looks at which a window must show the same content before it is answered (a message box
/// fills in its texts after it appears).
constexpr int StableLooks = 2;
/// ERROR_ELEVATION_REQUIRED: CreateProcess of a program whose manifest asks for administrator
/// rights (Vista and later; the XP headers lack the name).
constexpr DWORD ErrorElevationRequired = 740;

std::string ToUtf8(const std::wstring &text)
{
  int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(n, '\0');
  if (n) WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &out[0], n, nullptr, nullptr);
  return out;
}

/// The transcript file: one line per fact, flushed at once so that a killed run keeps it.
class Transcript
{
public:
  bool Open(const std::wstring &path) { return (_file = _wfopen(path.c_str(), L"wb")) != nullptr; }
  ~Transcript() { if (_file) fclose(_file); }
  void Line(const std::wstring &text)
  {
    std::string bytes = ToUtf8(text) + "\n";
    fwrite(bytes.data(), 1, bytes.size(), _file);
    fflush(_file);
  }

private:
  FILE *_file = nullptr;
};

/// When `process` was created, in FILETIME units; 0 when that cannot be told.
ULONGLONG CreationTime(HANDLE process)
{
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return 0;
  return (static_cast<ULONGLONG>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

/// The process of the desktop window (Wine's explorer), 0 when there is none yet.
DWORD DesktopProcess()
{
  DWORD id = 0;
  if (HWND desktop = GetDesktopWindow()) GetWindowThreadProcessId(desktop, &id);
  return id;
}

/// The driven program and every process it started, while they run.
class ProcessTree
{
public:
  ~ProcessTree() { for (auto &p : _handles) CloseHandle(p.second); }

  void Add(DWORD id, HANDLE handle, const std::wstring &image)
  {
    _handles[id] = handle;
    _images[id] = image;
  }

  /// Takes in the processes whose parent is one of ours. Process ids are reused: a process
  /// whose parent id names one of ours but which is older than it was started by an earlier
  /// holder of that id (the desktop process that an earlier program started, say) and is
  /// not ours. Nor is the desktop's process, which lives as long as the session whoever
  /// started it.
  void AddChildren()
  {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return;
    DWORD desktop = DesktopProcess();
    PROCESSENTRY32W entry;
    entry.dwSize = sizeof(entry);
    for (BOOL ok = Process32FirstW(snapshot, &entry); ok; ok = Process32NextW(snapshot, &entry))
    {
      DWORD id = entry.th32ProcessID;
      if (_handles.count(id) || _strangers.count(id)) continue;
      auto parent = _handles.find(entry.th32ParentProcessID);
      if (parent == _handles.end()) continue;
      if (id == desktop)
      {
        fwprintf(stderr, L"uidriver: not waiting for %lu %ls: the desktop's process, started by %lu\n", id,
          entry.szExeFile, entry.th32ParentProcessID);
        _strangers.insert(id);
        continue;
      }
      HANDLE handle = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE, FALSE, id);
      if (!handle) continue;
      if (CreationTime(handle) < CreationTime(parent->second))
      {
        fwprintf(stderr, L"uidriver: not waiting for %lu %ls: older than process %lu, whose id its parent had\n",
          id, entry.szExeFile, entry.th32ParentProcessID);
        _strangers.insert(id);
        CloseHandle(handle);
        continue;
      }
      _handles[id] = handle;
      _images[id] = entry.szExeFile;
    }
    CloseHandle(snapshot);
  }

  bool Contains(DWORD id) const { return _handles.count(id) != 0; }

  /// True when every process of the tree has ended (ended ones stay known as parents). A
  /// process of ours that has become the desktop's is not waited for.
  bool AllEnded()
  {
    DWORD desktop = DesktopProcess();
    bool all = true;
    for (auto &p : _handles)
    {
      if (_ended.count(p.first)) continue;
      if (WaitForSingleObject(p.second, 0) == WAIT_OBJECT_0)
        _ended.insert(p.first);
      else if (p.first != desktop)
        all = false;
    }
    return all;
  }

  /// One line per process still running: its id, its parent's id and its image name.
  std::vector<std::wstring> Running()
  {
    std::map<DWORD, DWORD> parents;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot != INVALID_HANDLE_VALUE)
    {
      PROCESSENTRY32W entry;
      entry.dwSize = sizeof(entry);
      for (BOOL ok = Process32FirstW(snapshot, &entry); ok; ok = Process32NextW(snapshot, &entry))
        parents[entry.th32ProcessID] = entry.th32ParentProcessID;
      CloseHandle(snapshot);
    }
    std::vector<std::wstring> lines;
    for (auto &p : _handles)
    {
      if (WaitForSingleObject(p.second, 0) == WAIT_OBJECT_0) continue;
      auto parent = parents.find(p.first);
      lines.push_back(std::to_wstring(p.first) + L" " + _images[p.first] + L" (parent " +
        (parent == parents.end() ? std::wstring(L"unknown") : std::to_wstring(parent->second)) + L")");
    }
    return lines;
  }

  /// Ends every process of the tree but the desktop's, which the session still needs.
  void TerminateAll()
  {
    DWORD desktop = DesktopProcess();
    for (auto &p : _handles)
      if (p.first != desktop) TerminateProcess(p.second, ExitTimeout);
  }

private:
  std::map<DWORD, HANDLE> _handles;      ///< every process seen, with a handle kept open
  std::map<DWORD, std::wstring> _images; ///< their image names
  std::set<DWORD> _ended;                ///< those that have ended
  std::set<DWORD> _strangers;            ///< processes whose parent id was reused by one of ours
};

/// What the driver remembers of one window between looks.
struct WindowState
{
  std::wstring lastSignature;    ///< content at the last look
  int sameLooks = 0;             ///< looks in a row with that content
  std::wstring handledSignature; ///< content last answered
};

struct FindContext
{
  const DriverOptions *options;
  ProcessTree *tree;
  std::vector<HWND> found;
};

BOOL CALLBACK FindDialogs(HWND hwnd, LPARAM param)
{
  FindContext &context = *reinterpret_cast<FindContext *>(param);
  if (!IsWindowVisible(hwnd)) return TRUE;
  DWORD process = 0;
  GetWindowThreadProcessId(hwnd, &process);
  if (!context.options->anyProcess && !context.tree->Contains(process)) return TRUE;
  wchar_t name[256] = {};
  GetClassNameW(hwnd, name, 256);
  for (const std::wstring &c : context.options->classes)
    if (_wcsicmp(c.c_str(), name) == 0) { context.found.push_back(hwnd); break; }
  return TRUE;
}

/// Longest wait for the picture of a window (--snap).
constexpr DWORD SnapWaitMs = 10000;

/// --snap: asks for a picture of the screen as it shows `window` (the file snap-N.want with
/// its caption, the kinds and ids of its controls and its rectangle on the screen) and waits
/// until it was taken (snap-N.done appears) or the wait is over.
void WaitForSnap(const std::wstring &folder, const DriverWindow &window, Transcript &out)
{
  static int count = 0;
  std::wstring base = folder + L"\\snap-" + std::to_wstring(++count);
  FILE *want = _wfopen((base + L".want").c_str(), L"wb");
  if (!want)
  {
    out.Line(L"snap " + std::to_wstring(count) + L" (cannot write the request)");
    return;
  }
  // The caption, then the window's make-up (control kinds and ids), which tells pages apart.
  std::wstring request = window.caption + L"\n";
  for (const DriverControl &c : window.controls) request += c.kind + std::to_wstring(c.id) + L" ";
  // Where the window is, frame included, so that its picture can be cut out of the screen's.
  RECT r = {};
  GetWindowRect(window.hwnd, &r);
  request += L"\n" + std::to_wstring(r.left) + L" " + std::to_wstring(r.top) + L" " + std::to_wstring(r.right - r.left) +
    L" " + std::to_wstring(r.bottom - r.top);
  std::string bytes = ToUtf8(request + L"\n");
  fwrite(bytes.data(), 1, bytes.size(), want);
  fclose(want);
  std::wstring done = base + L".done";
  DWORD start = GetTickCount();
  while (GetFileAttributesW(done.c_str()) == INVALID_FILE_ATTRIBUTES && GetTickCount() - start < SnapWaitMs) Sleep(PollMs);
  out.Line(L"snap " + std::to_wstring(count));
}

/// --wait-for: waits until `file` exists, at most `timeoutSeconds`, and says so in the transcript.
void WaitForFile(const std::wstring &file, double timeoutSeconds, Transcript &out)
{
  DWORD start = GetTickCount();
  while (GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES)
  {
    if (GetTickCount() - start > static_cast<DWORD>(timeoutSeconds * 1000))
    {
      out.Line(L"waited for " + EscapeForTranscript(file) + L" (not there)");
      return;
    }
    Sleep(PollMs);
  }
  out.Line(L"waited for " + EscapeForTranscript(file));
}

/// Writes the window to the transcript and carries out the rules for it.
void Answer(const DriverWindow &window, DriverOptions &options, Transcript &out)
{
  if (!options.snapFolder.empty()) WaitForSnap(options.snapFolder, window, out);
  out.Line(L"window " + window.className + L" " + EscapeForTranscript(window.caption));
  for (const DriverControl &c : window.controls)
  {
    std::wstring line = c.kind + L" " + EscapeForTranscript(c.text);
    if (c.kind == L"check" || c.kind == L"radio") line += c.checked ? L" checked" : L" clear";
    if (!c.enabled) line += L" disabled";
    out.Line(line);
  }
  if (options.geometry)
    for (const std::wstring &line : DescribeGeometry(window)) out.Line(line);
  std::wstring all = window.AllText();
  for (const DriverRule &rule : options.waitRules)
    if (ContainsNoCase(all, rule.match)) WaitForFile(rule.text, options.timeoutSeconds, out);
  for (const DriverRule &rule : options.setRules)
  {
    if (!ContainsNoCase(all, rule.match)) continue;
    bool set = SetControlText(window, rule.controlId, rule.text);
    out.Line(L"set #" + std::to_wstring(rule.controlId) + L" " + EscapeForTranscript(rule.text) + (set ? L"" : L" (no such control)"));
  }
  std::vector<std::wstring> buttons = TakePressRule(options.pressRules, all);
  if (buttons.empty() && !options.defaultButton.empty()) buttons.push_back(options.defaultButton);
  if (buttons.empty())
  {
    const DriverControl *button = DefaultButton(window);
    if (!button) { out.Line(L"press (no button)"); return; }
    out.Line(L"press " + EscapeForTranscript(PlainButtonText(button->text)));
    PressButton(*button);
    return;
  }
  for (const std::wstring &name : buttons)
  {
    const DriverControl *button = FindButton(window, name);
    if (!button) { out.Line(L"press " + EscapeForTranscript(name) + L" (no such enabled button)"); return; }
    out.Line(L"press " + EscapeForTranscript(PlainButtonText(button->text)));
    PressButton(*button);
  }
}

/// Starts the program: CreateProcess, or the shell when the program asks for elevation.
bool StartProgram(const std::vector<std::wstring> &command, HANDLE &process, DWORD &id)
{
  std::wstring line, params;
  for (size_t i = 0; i < command.size(); ++i)
  {
    std::wstring quoted = QuoteArgument(command[i]);
    line += (i ? L" " : L"") + quoted;
    if (i) params += (i > 1 ? L" " : L"") + quoted;
  }
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  std::vector<wchar_t> buffer(line.begin(), line.end());
  buffer.push_back(0);
  if (CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
  {
    CloseHandle(info.hThread);
    process = info.hProcess;
    id = info.dwProcessId;
    return true;
  }
  if (GetLastError() != ErrorElevationRequired) return false;
  SHELLEXECUTEINFOW shell = {};
  shell.cbSize = sizeof(shell);
  shell.fMask = SEE_MASK_NOCLOSEPROCESS;
  shell.lpFile = command[0].c_str();
  shell.lpParameters = params.c_str();
  shell.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteExW(&shell) || !shell.hProcess) return false;
  process = shell.hProcess;
  id = GetProcessId(process);
  return true;
}

int Drive(DriverOptions &options)
{
  Transcript out;
  if (!out.Open(options.transcript))
  {
    fwprintf(stderr, L"uidriver: cannot write %ls\n", options.transcript.c_str());
    return ExitUsage;
  }
  // The first use of the desktop in a Wine session starts the desktop's own process: let it be
  // a child of the driver, not of the driven program, whose process tree the driver waits for.
  GetDesktopWindow();
  HANDLE main = nullptr;
  DWORD mainId = 0;
  // The program inherits this environment.
  for (const auto &variable : options.environment) SetEnvironmentVariableW(variable.first.c_str(), variable.second.c_str());
  if (!StartProgram(options.command, main, mainId))
  {
    DWORD error = GetLastError();
    out.Line(L"start failed " + std::to_wstring(error));
    fwprintf(stderr, L"uidriver: cannot start %ls (error %lu)\n", options.command[0].c_str(), error);
    return ExitCannotStart;
  }
  ProcessTree tree;
  tree.Add(mainId, main, options.command[0]);
  std::map<HWND, WindowState> states;
  DWORD start = GetTickCount();
  for (;;)
  {
    tree.AddChildren();
    FindContext context{&options, &tree, {}};
    EnumWindows(FindDialogs, reinterpret_cast<LPARAM>(&context));
    // --again: once a window has closed, the others are answered again even when unchanged.
    if (options.answerAgain)
    {
      bool closed = false;
      for (auto state = states.begin(); state != states.end();)
      {
        if (std::find(context.found.begin(), context.found.end(), state->first) != context.found.end())
        {
          ++state;
          continue;
        }
        closed = closed || !state->second.handledSignature.empty();
        state = states.erase(state);
      }
      if (closed)
        for (auto &state : states) state.second.handledSignature.clear();
    }
    for (HWND hwnd : context.found)
    {
      // A window under a modal box of its own takes no input: answer the box first.
      if (!IsWindowEnabled(hwnd)) continue;
      DriverWindow window = ReadDriverWindow(hwnd);
      WindowState &state = states[hwnd];
      std::wstring signature = window.Signature();
      state.sameLooks = signature == state.lastSignature ? state.sameLooks + 1 : 1;
      state.lastSignature = signature;
      if (state.sameLooks < StableLooks || signature == state.handledSignature) continue;
      state.handledSignature = signature;
      Answer(window, options, out);
    }
    // A process may start another just before it ends: look for children once more.
    if (tree.AllEnded())
    {
      tree.AddChildren();
      if (tree.AllEnded()) break;
    }
    if (GetTickCount() - start > static_cast<DWORD>(options.timeoutSeconds * 1000))
    {
      out.Line(L"timeout");
      // What the run still waited for, to tell a hung program from a process it should not
      // have waited for.
      for (const std::wstring &line : tree.Running())
      {
        out.Line(L"waiting for " + line);
        fwprintf(stderr, L"uidriver: timed out waiting for %ls\n", line.c_str());
      }
      tree.TerminateAll();
      return ExitTimeout;
    }
    Sleep(PollMs);
  }
  DWORD code = 0;
  GetExitCodeProcess(main, &code);
  out.Line(L"exit " + std::to_wstring(code));
  return static_cast<int>(code);
}
} // namespace

int main()
{
  int count = 0;
  LPWSTR *argv = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::wstring> args;
  for (int i = 1; i < count; ++i) args.push_back(argv[i]);
  LocalFree(argv);
  DriverOptions options;
  std::wstring error;
  if (!ParseDriverOptions(args, options, error))
  {
    fwprintf(stderr, L"uidriver: %ls\n", error.c_str());
    fputs(DriverUsage, stderr);
    return ExitUsage;
  }
  return Drive(options);
}
