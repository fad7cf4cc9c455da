// A frame for tests: records every report with the operation that received it.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "Es/Framework/appFrame.hpp"

/// While it lives, receives every report instead of the frame in use before it. Formats
/// without the 511-char cut, so tests see whole texts. Safe to report into from several threads.
class RecordingFrame : public AppFrameFunctions
{
public:
  struct Entry
  {
    std::string operation; ///< "LogText", "ReportError", ...
    int code;              ///< the code of ReportErrorCoded, else 0
    std::string text;      ///< the formatted message
  };

  RecordingFrame() : _previous(CurrentAppFrameFunctions) { CurrentAppFrameFunctions = this; }
  ~RecordingFrame() override { CurrentAppFrameFunctions = _previous; }

  void LogText(const char *f, va_list a) override { Record("LogText", 0, f, a); }
  void LogError(const char *f, va_list a) override { Record("LogError", 0, f, a); }
  void LogAux(const char *f, va_list a) override { Record("LogAux", 0, f, a); }
  void ReportError(const char *f, va_list a) override { Record("ReportError", 0, f, a); }
  void ReportAux(const char *f, va_list a) override { Record("ReportAux", 0, f, a); }
  void ReportWarning(const char *f, va_list a) override { Record("ReportWarning", 0, f, a); }
  void ReportErrorCoded(int code, const char *f, va_list a) override { Record("ReportErrorCoded", code, f, a); }
  void ReportFailure(const char *f, va_list a) override { Record("ReportFailure", 0, f, a); }

  /// Everything recorded so far.
  std::vector<Entry> Entries()
  {
    std::lock_guard<std::mutex> guard(_lock);
    return _entries;
  }
  /// The recorded texts in order.
  std::vector<std::string> Texts()
  {
    std::vector<std::string> texts;
    for (const Entry &e : Entries()) texts.push_back(e.text);
    return texts;
  }
  void Clear()
  {
    std::lock_guard<std::mutex> guard(_lock);
    _entries.clear();
  }

private:
  void Record(const char *operation, int code, const char *format, va_list args)
  {
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    std::vsnprintf(&text[0], text.size() + 1, format, args);
    std::lock_guard<std::mutex> guard(_lock);
    _entries.push_back({operation, code, text});
  }

  AppFrameFunctions *_previous;
  std::mutex _lock;
  std::vector<Entry> _entries;
};
