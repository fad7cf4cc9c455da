// FilePreprocessor: include resolution, per-file line counts and line markers; BankPreprocessor's bank access.
#include "El/PreprocC/filePreprocessor.hpp"

#include <cstring>

#include "El/QStream/qFBank.hpp"
#include "El/QStream/qFStreamB.hpp"
#include "Es/Framework/appFrame.hpp"
#include "Es/Strings/formatText.hpp"
#include "Es/Strings/pathSeparator.hpp"

// Prefers the last backslash over any slash: "a/b\c.h" gives "a/b\", while "a\b/c.h" gives "a\".
RString GetPathFolder(const char *path)
{
  const char *separator = std::strrchr(path, '\\');
  if (!separator) separator = std::strrchr(path, '/');
  if (!separator) return RString();
  // The separator is kept (the +1), so JoinIncludePath can append a name directly: "cfg\x.h" gives
  // "cfg\", and "y.h" then resolves to "cfg\y.h".
  return RString(path, static_cast<int>(separator - path) + 1);
}

RString JoinIncludePath(const RString &folder, const char *name)
{
  if (!name[0])
  {
    FrameReportAssertAt("El\\PreprocC\\preprocC", 42, "filename.GetLength() > 0");
    return folder;
  }
  // With folder "cfg\": "\\a\b.h" stays as it is, "\b.h" becomes "b.h", and "b.h" becomes
  // "cfg\b.h".
  if (name[0] == '\\' && name[1] == '\\') return RString(name);
  if (IsPathSeparator(name[0])) return RString(name + 1);
  return folder + name;
}

// Null options mean no line markers and no predefined macros.
FilePreprocessor::FilePreprocessor(const PreprocessorOptions *options)
  : _lineMarkers(options && options->lineMarkers)
{
  if (options) DefinePredefined(options->defines);
}

FilePreprocessor::~FilePreprocessor() = default;

void FilePreprocessor::DefinePredefined(const PreprocessorDefine *defines)
{
  // The list ends at a null pointer or at the first entry with a null name.
  for (; defines && defines->name; ++defines) DefineMacro(defines->name, defines->value);
}

bool FilePreprocessor::GetFailurePosition(RString &file, int &line) const
{
  if (_failure.file.IsEmpty()) return false;
  file = _failure.file;
  line = _failure.line;
  return true;
}

void FilePreprocessor::ReportFailure(const char *path) const
{
  RString where;
  // The source part is added only when CloseInclude recorded the file that was open when the run
  // failed.
  if (!_failure.file.IsEmpty()) where = FormatText(" (source %s, line %d)", _failure.file.Data(), _failure.line);
  RString what;
  if (!GetErrorDetail().IsEmpty()) what = FormatText(": unknown directive %s", GetErrorDetail().Data());
  FrameReportFailure("Preprocessor failed on file %s - error %d%s%s.", path, GetError(), where.Data(), what.Data());
}

void FilePreprocessor::OnNewLine(QOStream *output)
{
  // Before any file is open there is no frame to count in; Process calls this right after opening
  // a file, so its counter starts at 1.
  if (_includes.Size() > 0) ++_includes[_includes.Size() - 1].line;
}

QIStream *FilePreprocessor::OpenInclude(const char *path)
{
  // The top-level file is opened under the name the caller gave (which it may have checked
  // already); only names inside files are resolved.
  RString resolved = _includes.Size() > 0 ? JoinIncludePath(GetPathFolder(_includes[_includes.Size() - 1].file), path)
                                          : RString(path);
  // A missing file gives a warning here and a null result, which Process turns into error 1.
  if (!IncludeExists(resolved))
  {
    FrameReportWarning("Include file %s not found.", resolved.Data());
    return nullptr;
  }
  QIStream *file = OpenIncludeStream(resolved);
  if (!file) return nullptr;
  // The frame is pushed only once a stream exists, so each CloseInclude pops exactly one frame
  // that OpenInclude pushed.
  IncludeFrame frame;
  frame.file = resolved;
  _includes.Append(frame);

  // The UTF-8 check hands back either the file (behind a UTF-8 mark) or a converted copy.
  QIStrStream *converted = new QIStrStream;
  // Whichever of the two streams is not returned is deleted here; the returned stream is the only
  // one left, and CloseInclude deletes it.
  QIStream *stream = &GetUTF8Stream(*file, *converted);
  if (stream == file)
    delete converted;
  else
    delete file;

  // The marker goes to the run's output through Write, so it counts against MaxOutput and is
  // dropped when there is no output.
  if (_lineMarkers) Write(_output, FormatText("#line 1 \"%s\"\n", resolved.Data()));
  return stream;
}

void FilePreprocessor::CloseInclude(QIStream *stream)
{
  delete stream;
  int count = _includes.Size();
  if (count == 0) return;
  // Only the first close during a failure records a position; the outer files close afterwards and
  // find _failure already set, so the innermost file is kept.
  if (_failing && _failure.file.IsEmpty()) _failure = _includes[count - 1];
  if (_lineMarkers && count >= 2)
  {
    const IncludeFrame &goesOn = _includes[count - 2];
    Write(_output, FormatText("#line %d \"", goesOn.line));
    Write(_output, goesOn.file);
    Write(_output, "\"\n");
  }
  _includes.Resize(count - 1);
}

bool FilePreprocessor::IncludeExists(const char *path) { return FileExist(path); }

QIStream *FilePreprocessor::OpenIncludeStream(const char *path)
{
  QIFStreamB *stream = new QIFStreamB;
  stream->AutoOpen(path);
  stream->Prefetch(-2);
  return stream;
}

BankPreprocessor::BankPreprocessor(QFBank *bank, const PreprocessorOptions *options)
  : FilePreprocessor(options), _bank(bank)
{
}

// Without a bank no file exists, so every open fails with the warning and error 1.
bool BankPreprocessor::IncludeExists(const char *path) { return _bank && _bank->FileExists(path); }

QIStream *BankPreprocessor::OpenIncludeStream(const char *path)
{
  QIFStreamB *stream = new QIFStreamB;
  // Existence is checked first by OpenInclude through IncludeExists.
  stream->OpenInBank(*_bank, path);
  return stream;
}
