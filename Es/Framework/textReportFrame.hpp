// TextReportFrame: a frame that handles every log line and report alike, as one formatted text.
#pragma once

#include <cstdarg>

#include "Es/Framework/appFrame.hpp"

/// Formats each report (at most 1023 chars) and hands the text to Report(), whichever of the
/// frame's report operations received it; the other operations stay the default frame's.
class TextReportFrame : public AppFrameFunctions
{
public:
  void LogText(const char *format, va_list args) override { Format(format, args); }
  void LogError(const char *format, va_list args) override { Format(format, args); }
  void LogAux(const char *format, va_list args) override { Format(format, args); }
  void ReportError(const char *format, va_list args) override { Format(format, args); }
  void ReportAux(const char *format, va_list args) override { Format(format, args); }
  void ReportWarning(const char *format, va_list args) override { Format(format, args); }
  void ReportErrorCoded(int, const char *format, va_list args) override { Format(format, args); }
  void ReportFailure(const char *format, va_list args) override { Format(format, args); }

protected:
  /// Receives the formatted text, without a line end.
  virtual void Report(const char *text) = 0;

private:
  void Format(const char *format, va_list args)
  {
    char text[1024];
    FormatLimitedV(text, sizeof(text), format, args);
    Report(text);
  }
};
