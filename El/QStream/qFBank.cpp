// QFBank: construction, the three ways of opening, prefix, locking and unloading.
#include "El/QStream/qFBank.hpp"

#include <cstring>

#include "El/QStream/bankLog.hpp"
#include "El/QStream/fileBufferRegion.hpp"
#include "El/QStream/plainFile.hpp"
#include "Es/Strings/pathSeparator.hpp"

bool GPlainFilesOverride = true;
bool GLogUsedFiles = false;

namespace
{
/// Length of the name buffer of QFBank::Open (the name and ".bnk", terminated).
constexpr size_t OpenNameBuffer = 1024;

/// A path part that Windows resolves to the parent folder: "..", and also ".. " or "...",
/// whose trailing dots and blanks Windows drops.
bool IsParentPart(const char *part, size_t length)
{
  // Only dots and blanks may appear: ". ." has two dots and counts, while "." alone and "a.." do
  // not.
  int dots = 0;
  for (size_t i = 0; i < length; ++i)
  {
    if (part[i] == '.')
      ++dots;
    else if (part[i] != ' ')
      return false;
  }
  return dots >= 2;
}
} // namespace

bool IsContainedRelativePath(const char *path)
{
  // A leading separator roots the path, so it cannot stay inside the folder.
  if (IsPathSeparator(path[0])) return false;
  if (std::strchr(path, ':')) return false; // a drive, or a stream of a file
  while (*path)
  {
    // Each part runs up to the next '/' or '\'; an empty part from doubled separators has no dots
    // and passes.
    size_t length = std::strcspn(path, "\\/");
    if (IsParentPart(path, length)) return false;
    path += length;
    // This steps over the separator so the next part starts after it.
    if (*path) ++path;
  }
  return true;
}

// A new bank starts locked but with its error set, so Load refuses it until an open succeeds.
QFBank::QFBank()
  : _openCheck(nullptr), _locked(true), _lockable(false), _plainFilesPresent(false), _loaded(false), _error(true),
    _part(false), _partStart(0), _partSize(0), _headerCount(0)
{
}

QFBank::~QFBank()
{
  Clear();
}

bool QFBank::Open(const RString &name, QFBankOpenCheck check, RefCount *context)
{
  char path[OpenNameBuffer];
  StrCopyLimited(path, name.Data(), sizeof(path));
  StrAppendLimited(path, ".bnk", sizeof(path));
  // The existence check comes before BeginOpen, so a missing file leaves the bank's current state
  // untouched.
  if (!PlainFileExists(path))
  {
    FrameReportWarning("Cannot open file '%s'", path);
    return false;
  }
  BeginOpen(RString(path), check, context);
  return FinishOpen();
}

bool QFBank::OpenPart(const RString &fileName, QFBankOpenCheck check, RefCount *context, unsigned start, unsigned size)
{
  if (!PlainFileExists(fileName))
  {
    FrameReportWarning("Cannot open file '%s'", fileName.Data());
    return false;
  }
  BeginOpen(fileName, check, context);
  // A size of 0 means the whole file, and the start is reset to 0, so MakeFileBuffer takes the
  // whole-file branch.
  _part = size > 0;
  _partStart = _part ? start : 0;
  _partSize = size;
  return FinishOpen();
}

bool QFBank::OpenBuffer(IFileBuffer *buffer, QFBankOpenCheck check, RefCount *context)
{
  // BeginOpen runs before the buffer check, so a null or failing buffer still clears the old bank
  // and leaves an empty open name.
  BeginOpen(RString(), check, context);
  if (!buffer || buffer->IsError())
  {
    FrameReportWarning("Error opening bank %s", "(memory)");
    _error = true;
    return false;
  }
  _buffer = buffer;
  return FinishOpen();
}

void QFBank::BeginOpen(const RString &name, QFBankOpenCheck check, RefCount *context)
{
  // A bank opened again starts from nothing: no old buffer, entries or properties survive.
  Clear();
  _loaded = false;
  _plainFilesPresent = false;
  _properties.Clear();
  _part = false;
  _openName = name;
  _openCheck = check;
  _context = context;
  // The error is cleared here; each later open step sets it again when it fails.
  _error = false;
}

bool QFBank::FinishOpen()
{
  // OpenBuffer has set the buffer already; Open and OpenPart have none after Clear and make it
  // here.
  if (!_buffer)
  {
    FrameLogText("Load bank %s", _openName.Data());
    if (!MakeFileBuffer()) return false;
  }
  ReadProperties();
  // The check sees the properties read just above; a refusal keeps the buffer but sets the error,
  // so Load will refuse the bank.
  if (_openCheck && !_openCheck(this, _context))
  {
    _error = true;
    return false;
  }
  return true;
}

bool QFBank::MakeFileBuffer()
{
  CountedRef<IFileBuffer> buffer;
  // A part gets a region buffer and a named file gets the whole file; an empty name leaves the
  // buffer null, which fails the test below.
  if (_part)
    buffer = new FileBufferRegion(_openName, _partStart, _partSize);
  else if (!_openName.IsEmpty())
    buffer = new FileBufferRegion(_openName);
  if (!buffer || buffer->IsError())
  {
    FrameReportWarning("Error opening bank %s", _openName.Data());
    _error = true;
    return false;
  }
  _buffer = buffer;
  return true;
}

void QFBank::SetPrefix(const RString &prefix)
{
  _prefix = prefix;
  // Without logging the prefix is only stored, and any log attached earlier stays.
  if (!GLogUsedFiles) return;
  CountedRef<QFBankLog> log = new QFBankLog;
  log->Open(prefix);
  _log = log.GetRef();
}

bool QFBank::Lock()
{
  // Locked is set before Load, since Load refuses a bank that is not locked.
  _locked = true;
  return Load();
}

void QFBank::Unlock()
{
  _locked = false;
  // A reference count of 1 means only the bank holds its buffer, so no entry made from it is still
  // open.
  if (_buffer && _buffer->GetRefCount() == 1 && _loaded) Unload();
}

void QFBank::Unload()
{
  if (_error || !_loaded) return;
  // Every reference beyond the bank's own is an open file: a count of 3 reports 2 files and keeps
  // the bank loaded.
  if (_buffer && _buffer->GetRefCount() > 1)
  {
    FrameLogText("Cannot unload bank %s, %d files are still open", _openName.Data(), _buffer->GetRefCount() - 1);
    return;
  }
  FrameLogText("Unload bank %s", _openName.Data());
  _buffer.Reset();
  _loaded = false;
  Clear();
}

bool QFBank::CanUnload() const
{
  return _loaded && _buffer && _buffer->GetRefCount() == 1;
}

void QFBank::Clear()
{
  // The index holds pointers to entries in the map, so it is emptied before the map.
  _index.Clear();
  _entries.Clear(true);
  _buffer.Reset();
}
