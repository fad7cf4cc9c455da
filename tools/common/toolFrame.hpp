// ToolFrame: the command-line tools' logging frame; the library's reports are shown only on failure or with --verbose.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "Es/Framework/textReportFrame.hpp"

/// Keeps every report of the libraries. A tool that fails calls Failed(), which writes what was
/// kept to standard error; with --verbose each report is written as it comes. The frame stays
/// installed until the process ends, so that the reports written while the globals are
/// destroyed after main() are kept quiet (or shown) too.
class ToolFrame : public TextReportFrame
{
public:
  /// Installs the frame for the rest of the process and takes "--verbose" (wherever it stands)
  /// out of the arguments, shortening `argc`.
  static ToolFrame &Install(int &argc, char **argv)
  {
    bool verbose = false;
    int kept = 1;
    for (int i = 1; i < argc; ++i)
    {
      if (std::strcmp(argv[i], "--verbose") == 0)
        verbose = true;
      else
        argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
    // Never destroyed: the global frame pointer keeps it for the reports written at exit.
    auto *frame = new ToolFrame(verbose);
    CurrentAppFrameFunctions = frame;
    return *frame;
  }

  /// Writes the reports kept so far to standard error, and every later one as it comes.
  void Failed()
  {
    std::fputs(_kept.c_str(), stderr);
    _kept.clear();
    _show = true;
  }

  /// Answers `status`, after Failed() when it is not 0: `return frame.Exit(status);`.
  int Exit(int status)
  {
    if (status != 0) Failed();
    return status;
  }

private:
  explicit ToolFrame(bool show) : _show(show) {}

  void Report(const char *text) override
  {
    std::string line = std::string(text) + "\n";
    if (_show)
      std::fputs(line.c_str(), stderr);
    else
      _kept += line;
  }

  bool _show;        ///< reports go to standard error at once
  std::string _kept; ///< reports not shown yet
};
