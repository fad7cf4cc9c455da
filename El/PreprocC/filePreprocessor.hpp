// FilePreprocessor and BankPreprocessor: the preprocessor over plain files or bank entries, with line markers.
#pragma once

#include "El/PreprocC/preprocC.hpp"
#include "El/PreprocC/preprocHooks.hpp"
#include "Es/Containers/array.hpp"

/// One open file of a run.
struct IncludeFrame
{
  RString file; ///< resolved path as opened
  int line = 0; ///< line counter of the file, 1 on its first line
};

/// The folder part of `path`: up to and including its last backslash, else its last slash,
/// else empty.
RString GetPathFolder(const char *path);
/// The path an include names, seen from `folder` (the including file's folder): a name that
/// begins with two backslashes is taken as it is, one that begins with one backslash or a slash
/// is taken without that character (relative to the current folder), any other follows `folder`.
/// An empty name is reported as an assertion and resolves to `folder`.
RString JoinIncludePath(const RString &folder, const char *name);

/// The preprocessor over plain files. The top-level file is opened under the name given;
/// includes resolve against the folder of the including file (JoinIncludePath); files that begin with a UTF-8 byte-order mark are read without it (UTF-16 files with a
/// mark are read as UTF-8). With line markers on, a file's text is preceded by
/// `#line 1 "path"` and, when an include ends, `#line N "path"` names the line of the
/// directive in the file that goes on (the rest of that line follows the marker).
class FilePreprocessor : public Preproc
{
public:
  /// Takes the line-marker switch and defines the predefined macros of `options` (null: none).
  explicit FilePreprocessor(const PreprocessorOptions *options);
  ~FilePreprocessor() override;

  /// True when the run failed while a file was open; `file` and `line` then name the innermost
  /// one and its line at that moment.
  bool GetFailurePosition(RString &file, int &line) const;
  /// Reports the failure of a run over `path` (FrameReportFailure): the error code, the
  /// innermost open file and its line when the run failed inside one, and what the error names
  /// (GetErrorDetail), e.g. "Preprocessor failed on file a.txt - error 7 (source b.h, line 3):
  /// unknown directive #if."
  void ReportFailure(const char *path) const;
  /// The files open now, outermost first.
  const AutoArray<IncludeFrame> &GetIncludes() const { return _includes; }

protected:
  /// Counts a line of the innermost open file.
  void OnNewLine(QOStream *output) override;
  /// Resolves `path`, checks that it exists ("Include file %s not found." warning when not),
  /// opens it, skips a byte-order mark and writes the opening marker.
  QIStream *OpenInclude(const char *path) override;
  /// Deletes the stream and, with markers, writes the marker of the file that goes on.
  void CloseInclude(QIStream *stream) override;

  /// Whether the resolved path can be opened (FileExist).
  virtual bool IncludeExists(const char *path);
  /// The stream over the resolved path (QIFStreamB::AutoOpen with the whole file prefetched).
  virtual QIStream *OpenIncludeStream(const char *path);

  /// Defines each macro of the list (ended by a null name): no parameters, the value as body
  /// ("" for null), replacing an earlier one of the same name.
  void DefinePredefined(const PreprocessorDefine *defines);

  bool _lineMarkers;                ///< write line markers
  AutoArray<IncludeFrame> _includes; ///< open files, outermost first

private:
  IncludeFrame _failure; ///< innermost open file when the run failed (empty file: none)
};

/// The preprocessor over the entries of one bank: every file of the run is an entry of it.
class BankPreprocessor : public FilePreprocessor
{
public:
  /// As FilePreprocessor, over `bank` (not owned; it must outlive the run).
  BankPreprocessor(QFBank *bank, const PreprocessorOptions *options);

protected:
  /// QFBank::FileExists.
  bool IncludeExists(const char *path) override;
  /// QIFStreamB::OpenInBank.
  QIStream *OpenIncludeStream(const char *path) override;

private:
  QFBank *_bank; ///< the bank of every file of the run
};
