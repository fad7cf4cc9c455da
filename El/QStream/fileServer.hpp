// The file server (QIFileServerFunctions) and file writer through which all file access goes, with file pages and futures.
#pragma once

#include <atomic>

#include "El/QStream/fileHandle.hpp"
#include "El/QStream/qStream.hpp"
#include "Es/Containers/listBidir.hpp"
#include "Es/Threads/eventPool.hpp"

/// One page read from a file: GetPageSize bytes from malloc (none when that fails). Every live
/// page is linked into one process-wide list, guarded by a lock because pages are made and
/// dropped by whichever thread reads. The list is cleared at exit.
class QIStreamBufferPage : public QIStreamBuffer, public TLinkBidir<>
{
public:
  explicit QIStreamBufferPage(int size);
  ~QIStreamBufferPage() override;
};

/// Number of pages alive now.
int StreamBufferPageCount();

/// The result of a file-server request, counted. A completed future holds its value; a pending
/// one holds an event from EventPoolInstance until the value is set. `Count` counts the events
/// held by live futures (checked at exit: "Leaked %d in %s").
template <class Type>
class FutureValue : public RefCount
{
public:
  /// A completed future.
  explicit FutureValue(const Type &value) : _value(value), _event(nullptr), _ready(true) {}
  /// A pending future; SetValue completes it.
  FutureValue() : _value(), _event(EventPoolInstance.Take()), _ready(false)
  {
    if (_event) ++Count;
  }
  /// Gives the event back to the pool.
  ~FutureValue() override
  {
    if (!_event) return;
    EventPoolInstance.Give(_event);
    --Count;
  }

  /// Stores the value and wakes those who wait.
  void SetValue(const Type &value)
  {
    _value = value;
    _ready = true;
    if (_event) OsEventSet(_event);
  }
  /// True once the value is there.
  bool IsReady() const { return _ready; }
  /// Waits for the value and returns it.
  const Type &GetValue() const
  {
    if (!_ready && _event) OsEventWait(_event);
    return _value;
  }

  /// Events held by live futures of this type.
  static std::atomic<int> Count;

private:
  Type _value;              ///< the result, valid once `_ready`
  EventHandle _event;       ///< signalled when the value is set; null for completed futures
  std::atomic<bool> _ready; ///< the value is set
};

template <class Type>
std::atomic<int> FutureValue<Type>::Count{0};

/// The range a pending request covers.
struct FileRequestRange
{
  FileHandle handle = nullptr; ///< file of the request, null when there is none
  int start = 0;               ///< first byte
  int size = 0;                ///< number of bytes
};

/// The file server: how the libraries open and read files. One object serves the process
/// (GFileServerFunctions); an asynchronous server may load pages in the background and hand
/// them out through the request calls.
class QIFileServerFunctions
{
public:
  /// Forgets any cached read handle of `name` (before the file is written or deleted).
  virtual bool FlushReadHandle(const char *name) = 0;
  /// Asks for a range to be loaded; `callback` (when given) is told with `context` once it is.
  /// `request` may receive the pending request. True when the request was taken.
  virtual bool RequestRead(CountedRef<IFileRequest> &request, IFileRequestCallback *callback, void *context,
                           int priority, FileHandle handle, int position, int size) = 0;
  /// Reads `size` bytes (at most a page) at `position` into a new page: `out` is {page,
  /// position, bytes read}. A failed read gives a window of size 0 and its error.
  virtual LSError ReadPage(QIStreamBufferPos &out, FileHandle handle, int position, int size) = 0;
  /// The page a finished request loaded at (handle, position); a window of size 0 when none.
  virtual void GetRequestResult(QIStreamBufferPos &out, FileHandle handle, int position) = 0;
  /// The range a pending request covers; all zero when none.
  virtual FileRequestRange GetRequestRange(const IFileRequest *request) = 0;
  /// Opens a file for reading; FileHandleInvalid (or null) on failure.
  virtual FileHandle OpenReadHandle(const char *name) = 0;
  /// Keeps a handle open for the program's run.
  virtual void MakeHandlePermanent(FileHandle handle) = 0;
  /// A name for messages.
  virtual RString GetHandleName(FileHandle handle) = 0;
  /// Closes a handle from OpenReadHandle.
  virtual void CloseReadHandle(FileHandle handle) = 0;
  /// True when OpenReadHandle succeeded (neither null nor FileHandleInvalid).
  virtual bool CheckReadHandle(FileHandle handle) = 0;
  /// Size of a page in bytes.
  virtual int GetPageSize() = 0;
  /// Last-write time in seconds since 1970-01-01 (0 when it cannot be read).
  virtual unsigned long GetTimestamp(FileHandle handle) = 0;
  /// The time stamp of a file by name, as a future.
  virtual CountedRef<FutureValue<unsigned long>> RequestTimestamp(const char *name) = 0;
  /// File size (low 32 bits); 0xFFFFFFFF on failure.
  virtual uint32_t GetFileSize(FileHandle handle) = 0;
  /// The handle to use for system calls.
  virtual FileHandle TranslateHandle(FileHandle handle) = 0;

protected:
  constexpr QIFileServerFunctions() = default;
  ~QIFileServerFunctions() = default;
};

/// The default file server: synchronous reads of one page on the calling thread, no state,
/// no locks. Requests complete at once.
class QIFileServerFunctionsDefault : public QIFileServerFunctions
{
public:
  constexpr QIFileServerFunctionsDefault() = default;

  bool FlushReadHandle(const char *name) override { return true; }
  /// Calls the callback (when given) at once with `context` and 0; true.
  bool RequestRead(CountedRef<IFileRequest> &request, IFileRequestCallback *callback, void *context,
                   int priority, FileHandle handle, int position, int size) override;
  LSError ReadPage(QIStreamBufferPos &out, FileHandle handle, int position, int size) override;
  void GetRequestResult(QIStreamBufferPos &out, FileHandle handle, int position) override;
  FileRequestRange GetRequestRange(const IFileRequest *request) override { return FileRequestRange(); }
  FileHandle OpenReadHandle(const char *name) override { return FileOpenRead(name); }
  void MakeHandlePermanent(FileHandle handle) override {}
  /// "Handle %x" with the handle.
  RString GetHandleName(FileHandle handle) override;
  void CloseReadHandle(FileHandle handle) override { FileClose(handle); }
  bool CheckReadHandle(FileHandle handle) override { return handle && handle != FileHandleInvalid; }
  /// 4096.
  int GetPageSize() override { return 4096; }
  unsigned long GetTimestamp(FileHandle handle) override;
  /// Opens the file, takes GetTimestamp, closes it; a completed future.
  CountedRef<FutureValue<unsigned long>> RequestTimestamp(const char *name) override;
  uint32_t GetFileSize(FileHandle handle) override { return FileSize(handle); }
  FileHandle TranslateHandle(FileHandle handle) override { return handle; }
};

/// How files are opened for writing (GFileWriteFunctions).
class QIFileWriteFunctions
{
public:
  /// Creates or truncates a file; FileHandleInvalid on failure (FileLastError tells why).
  virtual FileHandle OpenWriteHandle(const char *name) = 0;
  /// Opens or creates a file positioned at its end; FileHandleInvalid on failure.
  virtual FileHandle OpenAppendHandle(const char *name) = 0;

protected:
  constexpr QIFileWriteFunctions() = default;
  ~QIFileWriteFunctions() = default;
};

/// The default writer: exclusive access, created always (or opened always for appending).
class QIFileWriteFunctionsDefault : public QIFileWriteFunctions
{
public:
  constexpr QIFileWriteFunctionsDefault() = default;
  FileHandle OpenWriteHandle(const char *name) override { return FileOpenWrite(name); }
  FileHandle OpenAppendHandle(const char *name) override { return FileOpenAppend(name); }
};

/// The default objects and the pointers to the ones in use; constant-initialised, so valid
/// before any static constructor runs.
extern QIFileServerFunctionsDefault GFileServerDefault;
extern QIFileServerFunctions *GFileServerFunctions;
extern QIFileWriteFunctionsDefault GFileWriteDefault;
extern QIFileWriteFunctions *GFileWriteFunctions;
