// A FilePreprocessor over files held in memory, for the preprocessor tests.
#pragma once

#include <map>
#include <string>

#include "El/PreprocC/filePreprocessor.hpp"
#include "tests/support/testFiles.hpp"

/// Serves the named texts as files: resolution, line counts and markers are FilePreprocessor's.
class MemoryPreprocessor : public FilePreprocessor
{
public:
  typedef std::map<std::string, std::string> Files;

  MemoryPreprocessor(const Files &files, const PreprocessorOptions *options) : FilePreprocessor(options), _files(files) {}

  /// Runs over `path`; returns the output bytes.
  std::string Run(const char *path, bool &ok)
  {
    QOStrStream out;
    ok = Process(&out, path);
    return Written(out);
  }

protected:
  bool IncludeExists(const char *path) override { return _files.count(path) != 0; }
  QIStream *OpenIncludeStream(const char *path) override
  {
    const std::string &text = _files.at(path);
    return new QIStrStream(text.data(), static_cast<int>(text.size()));
  }

private:
  Files _files; ///< path -> text
};
