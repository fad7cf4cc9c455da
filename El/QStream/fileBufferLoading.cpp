// FileBufferLoading: a file read page by page through the file server.
#include "El/QStream/fileBuffer.hpp"

#include <algorithm>
#include <climits>

#include "El/QStream/fileServer.hpp"
#include "Es/Framework/appFrame.hpp"

namespace
{
/// Background loading is asked for in steps of at least this many bytes.
constexpr int PreloadStep = 32768;
}

FileBufferLoading::FileBufferLoading(const char *name) : _handle(nullptr), _size(0)
{
  FileHandle handle = GFileServerFunctions->OpenReadHandle(name);
  // With a bad handle the buffer keeps a null handle and size 0, so every read falls into the
  // empty-window case.
  if (!GFileServerFunctions->CheckReadHandle(handle)) return;
  _handle = handle;
  uint32_t size = GFileServerFunctions->GetFileSize(handle);
  // An unknown size (all bits set) is taken as 0, and a size above INT_MAX is cut to INT_MAX,
  // because positions are ints.
  _size = size == 0xFFFFFFFFu ? 0 : static_cast<int>(std::min<uint32_t>(size, INT_MAX));
}

FileBufferLoading::~FileBufferLoading()
{
  if (_handle) GFileServerFunctions->CloseReadHandle(_handle);
}

const char *FileBufferLoading::GetData() const
{
  // The bytes only ever lie in the file server's pages, so asking for all of them is reported as
  // an error and gives null.
  FrameError("Cannot return data");
  return nullptr;
}

LSError FileBufferLoading::ReadBuffer(QIStreamBufferPos &out, CountedRef<IFileRequest> &request, int position)
{
  request.Reset();
  if (position >= _size)
  {
    // Nothing there: no need to read the last page again to find out.
    out.buffer.Reset();
    out.start = static_cast<uint32_t>(position);
    out.size = 0;
    return LSOK;
  }
  // Reads are page-aligned: with a page of 4096, position 5000 reads from 4096. A page size below
  // 1 is taken as 1 so the modulo never divides by zero.
  int page = std::max(GFileServerFunctions->GetPageSize(), 1);
  int pageStart = std::max(position, 0);
  pageStart -= pageStart % page;
  // A page that an earlier request already loaded is taken from the server; only when none is
  // there is it read now, cut to what is left of the file.
  GFileServerFunctions->GetRequestResult(out, _handle, pageStart);
  if (out.size > 0) return LSOK;
  return GFileServerFunctions->ReadPage(out, _handle, pageStart, std::min(_size - pageStart, page));
}

void FileBufferLoading::Clip(int &position, int &size) const
{
  position = std::min(std::max(position, 0), _size);
  size = std::min(std::max(size, 0), _size - position);
}

bool FileBufferLoading::RequestRange(CountedRef<IFileRequest> &request, IFileRequestCallback *callback, void *context,
                                     int priority, int position, int size)
{
  Clip(position, size);
  return GFileServerFunctions->RequestRead(request, callback, context, priority, _handle, position, size);
}

void FileBufferLoading::Preload(int position, int size)
{
  Clip(position, size);
  int step = std::max(GFileServerFunctions->GetPageSize(), 1);
  while (step < PreloadStep) step *= 2;
  for (; size > 0; position += step, size -= step)
  {
    CountedRef<IFileRequest> request;
    // The request reference is dropped right after the call, so nothing here waits for these
    // reads.
    GFileServerFunctions->RequestRead(request, nullptr, nullptr, 0, _handle, position, std::min(size, step));
  }
}

bool FileBufferLoading::IsRangeReady(const CountedRef<IFileRequest> &request, int position, int size) const
{
  FileRequestRange range = GFileServerFunctions->GetRequestRange(request);
  // Ready only when the request is on this file and its range covers all of [position, position +
  // size); the end is summed in 64 bits so a large size cannot wrap.
  return _handle && range.handle == _handle && position >= range.start &&
         static_cast<int64_t>(position) + size <= static_cast<int64_t>(range.start) + range.size;
}
