// preproc FILE [-DNAME[=VALUE]]...: writes FILE preprocessed, with its line markers, to standard output.
//
// The file runs through FilePreprocessor as the preprocessing hook runs it, with line markers
// on and each -D option a predefined macro: -DNAME defines NAME as empty, -DNAME=VALUE as VALUE.
// Exit status: 0 on success; a failed run prints "Preprocessor failed on file FILE - error N."
// on standard error, followed by the library's reports (shown as they come with --verbose), and exits with the preprocessor's
// error code N, or 65 when the run failed with code 0 (a file that ends inside an ifdef
// block); 64 for a wrong command line.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "El/PreprocC/filePreprocessor.hpp"
#include "tools/common/toolFrame.hpp"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace
{
constexpr int UsageError = 64;
/// A failed run whose error code is 0.
constexpr int FailedWithoutCode = 65;

int Usage()
{
  std::fprintf(stderr, "usage: preproc FILE [-DNAME[=VALUE]]...\n");
  return UsageError;
}
} // namespace

static int Run(int argc, char **argv)
{
  const char *file = nullptr;
  std::vector<std::string> names, values;
  std::vector<bool> hasValue;
  for (int i = 1; i < argc; ++i)
  {
    const char *arg = argv[i];
    if (std::strncmp(arg, "-D", 2) != 0)
    {
      if (file) return Usage();
      file = arg;
      continue;
    }
    const char *equals = std::strchr(arg + 2, '=');
    names.push_back(equals ? std::string(arg + 2, equals) : std::string(arg + 2));
    values.push_back(equals ? std::string(equals + 1) : std::string());
    hasValue.push_back(equals != nullptr);
    if (names.back().empty()) return Usage();
  }
  if (!file) return Usage();

  std::vector<PreprocessorDefine> defines;
  for (size_t i = 0; i < names.size(); ++i)
    defines.push_back({names[i].c_str(), hasValue[i] ? values[i].c_str() : nullptr});
  defines.push_back({nullptr, nullptr});
  PreprocessorOptions options;
  options.defines = defines.data();
  options.lineMarkers = true;

  QOStrStream out;
  FilePreprocessor preprocessor(&options);
  bool ok = preprocessor.Process(&out, file);
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  QIStreamBufferPos written = out.GetData();
  if (written.size > 0) std::fwrite(written.Data(), 1, static_cast<size_t>(written.size), stdout);
  std::fflush(stdout);
  if (ok) return 0;
  preprocessor.ReportFailure(file);
  return preprocessor.GetError() != 0 ? preprocessor.GetError() : FailedWithoutCode;
}

int main(int argc, char **argv)
{
  ToolFrame &frame = ToolFrame::Install(argc, argv);
  return frame.Exit(Run(argc, argv));
}
