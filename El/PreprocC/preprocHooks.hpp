// The preprocessing hook: PreprocessorFunctions (copies), CPreprocessorFunctions (preprocesses), GPreprocessorFunctions.
#pragma once

class QOStream;
class QFBank;

/// One predefined macro; a list of them ends with an entry whose name is null.
struct PreprocessorDefine
{
  const char *name;  ///< macro name; null ends a list
  const char *value; ///< body; null defines the macro as empty
};

/// The options of one preprocessing run.
struct PreprocessorOptions
{
  const PreprocessorDefine *defines = nullptr; ///< predefined macros, or null for none
  bool lineMarkers = false;                    ///< write line markers (#line N "file") into the output
};

/// How library code has a text file preprocessed. This base copies files unchanged.
class PreprocessorFunctions
{
public:
  constexpr PreprocessorFunctions() = default;
  virtual ~PreprocessorFunctions() = default;

  /// Copies the entry `path` of `bank` to `output` unchanged; false (nothing written, nothing
  /// reported) when the bank has no such entry. The options are ignored.
  virtual bool PreprocessBankFile(QOStream *output, QFBank *bank, const char *path, const PreprocessorOptions *options);
  /// Copies the file `path` to `output` unchanged; false (nothing written, nothing reported)
  /// when it does not exist. The options are ignored.
  virtual bool PreprocessFile(QOStream *output, const char *path, const PreprocessorOptions *options);
};

/// The hook that runs the C-like preprocessor (Preproc) over the file and its includes.
/// On failure it reports "Preprocessor failed on file %s - error %d." (path, PreprocError), or
/// "Preprocessor failed on file %s - error %d (source %s, line %d)." naming the innermost file
/// open when the run failed and its line, through FrameReportFailure, and returns false.
class CPreprocessorFunctions : public PreprocessorFunctions
{
public:
  constexpr CPreprocessorFunctions() = default;

  /// Preprocesses the entry `path` of `bank`; its includes are entries of the same bank.
  /// `options` must be given.
  bool PreprocessBankFile(QOStream *output, QFBank *bank, const char *path, const PreprocessorOptions *options) override;
  /// Preprocesses the plain file `path`; includes resolve against the including file's folder.
  /// `options` must be given.
  bool PreprocessFile(QOStream *output, const char *path, const PreprocessorOptions *options) override;
};

/// The hook in use: a static CPreprocessorFunctions from start-up to exit.
extern PreprocessorFunctions *GPreprocessorFunctions;
