// The default file server and writer, the page list and the exit check of pending futures.
#include "El/QStream/fileServer.hpp"

#include <cstdlib>
#include <mutex>
#include <new>

#include "El/QStream/fileTime.hpp"
#include "Es/Globals/globalsOrder.hpp"
#include "Es/Strings/formatText.hpp"

QIFileServerFunctionsDefault GFileServerDefault;
QIFileServerFunctions *GFileServerFunctions = &GFileServerDefault;
QIFileWriteFunctionsDefault GFileWriteDefault;
QIFileWriteFunctions *GFileWriteFunctions = &GFileWriteDefault;

namespace
{
/// The live pages and the lock that guards them.
struct PageList
{
  std::mutex lock;
  TListBidirCounted<QIStreamBufferPage> pages;
};

/// Made on first use and never destroyed, so pages that outlive the static objects (held by a
/// stream in another static) can still take the lock; the list itself is cleared at exit.
PageList &Pages()
{
  alignas(PageList) static unsigned char storage[sizeof(PageList)];
  static PageList *list = new (storage) PageList;
  return *list;
}

/// At exit: clears the page list and reports futures that still hold events.
struct ExitChecks
{
  ~ExitChecks()
  {
    {
      PageList &list = Pages();
      std::lock_guard<std::mutex> hold(list.lock);
      list.pages.Clear();
    }
    int leaked = FutureValue<unsigned long>::Count.load();
    if (leaked != 0) FrameReportError("Leaked %d in %s", leaked, "FutureValue<unsigned long>");
  }
} ExitChecksAtExit GS_GLOBAL_ORDER(GlobalsOrderStreamLibrary);
}

QIStreamBufferPage::QIStreamBufferPage(int size)
{
  _data = size > 0 ? static_cast<char *>(std::malloc(static_cast<size_t>(size))) : nullptr;
  _size = _data ? size : 0;
  PageList &list = Pages();
  std::lock_guard<std::mutex> hold(list.lock);
  list.pages.Insert(this);
}

QIStreamBufferPage::~QIStreamBufferPage()
{
  std::free(_data);
  _data = nullptr;
  PageList &list = Pages();
  std::lock_guard<std::mutex> hold(list.lock);
  if (IsInList()) list.pages.Remove(this);
}

int StreamBufferPageCount()
{
  PageList &list = Pages();
  std::lock_guard<std::mutex> hold(list.lock);
  return list.pages.Size();
}

bool QIFileServerFunctionsDefault::RequestRead(CountedRef<IFileRequest> &request, IFileRequestCallback *callback,
                                               void *context, int priority, FileHandle handle, int position, int size)
{
  if (callback) callback->RequestDone(context, 0);
  return true;
}

LSError QIFileServerFunctionsDefault::ReadPage(QIStreamBufferPos &out, FileHandle handle, int position, int size)
{
  QIStreamBufferPage *page = new QIStreamBufferPage(GetPageSize());
  out.buffer = page;
  out.start = static_cast<uint32_t>(position);
  out.size = 0;
  if (!page->GetData()) return LSUnknownError;
  if (size > page->GetSize()) size = page->GetSize();
  if (size <= 0) return LSOK;
  if (!FileSeek(handle, static_cast<uint32_t>(position))) return LSErrorFromWin32(FileLastError());
  int read = FileRead(handle, page->GetData(), size);
  if (read < 0) return LSErrorFromWin32(FileLastError());
  out.size = read;
  return LSOK;
}

void QIFileServerFunctionsDefault::GetRequestResult(QIStreamBufferPos &out, FileHandle handle, int position)
{
  out.buffer.Reset();
  out.start = 0;
  out.size = 0;
}

RString QIFileServerFunctionsDefault::GetHandleName(FileHandle handle)
{
  return FormatText("Handle %x", static_cast<unsigned>(reinterpret_cast<uintptr_t>(handle)));
}

unsigned long QIFileServerFunctionsDefault::GetTimestamp(FileHandle handle)
{
  uint64_t written = 0;
  if (!FileLastWriteTime(handle, written)) return 0;
  return FileTimeToSeconds(written);
}

CountedRef<FutureValue<unsigned long>> QIFileServerFunctionsDefault::RequestTimestamp(const char *name)
{
  unsigned long seconds = 0;
  FileHandle handle = OpenReadHandle(name);
  if (CheckReadHandle(handle))
  {
    seconds = GetTimestamp(handle);
    CloseReadHandle(handle);
  }
  return new FutureValue<unsigned long>(seconds);
}
