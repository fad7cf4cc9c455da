// The preprocessing hooks: the copying base, the preprocessing hook and the global pointer to it.
#include "El/PreprocC/preprocHooks.hpp"

#include "El/PreprocC/filePreprocessor.hpp"
#include "El/QStream/qFBank.hpp"
#include "El/QStream/qFStreamB.hpp"
#include "Es/Framework/appFrame.hpp"

namespace
{
/// Runs `preprocessor` over `path` into `output` and reports a failure.
bool RunPreprocessor(FilePreprocessor &preprocessor, QOStream *output, const char *path)
{
  // Process returning true is success; on failure ReportFailure is given the same path, so the
  // report names the file that was asked for, and false goes back to the caller of the hook.
  if (preprocessor.Process(output, path)) return true;
  preprocessor.ReportFailure(path);
  return false;
}

// Has static storage in the anonymous namespace, so the global pointer below can be set to it in
// its initializer without allocating anything.
CPreprocessorFunctions DefaultPreprocessorFunctions;
} // namespace

PreprocessorFunctions *GPreprocessorFunctions = &DefaultPreprocessorFunctions;

bool PreprocessorFunctions::PreprocessBankFile(QOStream *output, QFBank *bank, const char *path,
                                               const PreprocessorOptions *options)
{
  // A null bank is treated like a missing entry: false is returned and nothing is written.
  if (!bank || !bank->FileExists(path)) return false;
  QIFStreamB in;
  in.OpenInBank(*bank, path);
  in.CopyTo(*output);
  return true;
}

bool PreprocessorFunctions::PreprocessFile(QOStream *output, const char *path, const PreprocessorOptions *options)
{
  // The existence check comes first, so a missing file gives false before any stream is opened.
  if (!FileExist(path)) return false;
  QIFStreamB in;
  in.AutoOpen(path);
  in.CopyTo(*output);
  return true;
}

bool CPreprocessorFunctions::PreprocessBankFile(QOStream *output, QFBank *bank, const char *path,
                                                const PreprocessorOptions *options)
{
  // Includes read by this preprocessor are looked up in the same bank, and the options are passed
  // on unchanged.
  BankPreprocessor preprocessor(bank, options);
  return RunPreprocessor(preprocessor, output, path);
}

bool CPreprocessorFunctions::PreprocessFile(QOStream *output, const char *path, const PreprocessorOptions *options)
{
  FilePreprocessor preprocessor(options);
  return RunPreprocessor(preprocessor, output, path);
}
