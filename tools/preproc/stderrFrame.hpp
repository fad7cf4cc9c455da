// A logging frame for the command-line tools: every report goes to standard error.
#pragma once

#include <cstdarg>
#include <cstdio>

#include "Es/Framework/appFrame.hpp"

/// Writes each report as one line on standard error. Installed for the tool's whole run.
class StderrFrame : public AppFrameFunctions
{
public:
  StderrFrame() : _previous(CurrentAppFrameFunctions) { CurrentAppFrameFunctions = this; }
  ~StderrFrame() override { CurrentAppFrameFunctions = _previous; }

  void LogText(const char *format, va_list args) override { Write(format, args); }
  void LogError(const char *format, va_list args) override { Write(format, args); }
  void LogAux(const char *format, va_list args) override { Write(format, args); }
  void ReportError(const char *format, va_list args) override { Write(format, args); }
  void ReportAux(const char *format, va_list args) override { Write(format, args); }
  void ReportWarning(const char *format, va_list args) override { Write(format, args); }
  void ReportErrorCoded(int code, const char *format, va_list args) override { Write(format, args); }
  void ReportFailure(const char *format, va_list args) override { Write(format, args); }

private:
  static void Write(const char *format, va_list args)
  {
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
  }

  AppFrameFunctions *_previous; ///< the frame before this one
};
