// FileBufferRegion: a region of a file read page by page, at unsigned 32-bit file offsets.
#include "El/QStream/fileBufferRegion.hpp"

#include <algorithm>

#include "El/QStream/fileServer.hpp"
#include "Es/Framework/appFrame.hpp"

FileBufferRegion::FileBufferRegion(const char *name, uint32_t start, uint32_t size)
  : _handle(nullptr), _start(start), _size(0)
{
  FileHandle handle = GFileServerFunctions->OpenReadHandle(name);
  if (!GFileServerFunctions->CheckReadHandle(handle)) return;
  uint32_t fileSize = GFileServerFunctions->GetFileSize(handle);
  // A known file size cuts the region to the file. Example: a 1000-byte file with start 600 and
  // size 1000 gives 400; a start at or past the end gives 0.
  if (fileSize != 0xFFFFFFFFu) size = start >= fileSize ? 0 : std::min(size, fileSize - start);
  // The region must stay inside the 32-bit offsets the file server reads at.
  size = std::min(size, 0xFFFFFFFFu - start);
  // A region over MaxSize is refused: the handle is closed and the buffer keeps no handle and size
  // 0, so it reads as empty.
  if (size > MaxSize)
  {
    FrameReportWarning("File %s: region of %u B at %u is larger than 2 GB", name, size, start);
    GFileServerFunctions->CloseReadHandle(handle);
    return;
  }
  _handle = handle;
  _size = size;
}

FileBufferRegion::~FileBufferRegion()
{
  if (_handle) GFileServerFunctions->CloseReadHandle(_handle);
}

const char *FileBufferRegion::GetData() const
{
  // The bytes only lie in the file server's pages, so asking for all of them is reported as an
  // error and gives null.
  FrameError("Cannot return data");
  return nullptr;
}

LSError FileBufferRegion::ReadBuffer(QIStreamBufferPos &out, CountedRef<IFileRequest> &request, int position)
{
  request.Reset();
  int size = GetSize();
  out.buffer.Reset();
  out.size = 0;
  if (position >= size || !_handle)
  {
    // Nothing there: no need to read the last page again to find out.
    out.start = static_cast<uint32_t>(position);
    return LSOK;
  }
  int page = std::max(GFileServerFunctions->GetPageSize(), 1);
  int pageStart = std::max(position, 0);
  // Pages are aligned to region positions, not to file offsets: with a page of 4096, position 5000
  // gives page start 4096.
  pageStart -= pageStart % page;
  out.start = static_cast<uint32_t>(pageStart);
  // The file offset adds _start in unsigned 32-bit arithmetic, which the constructor kept from
  // passing 0xFFFFFFFF.
  int filePosition = static_cast<int>(_start + static_cast<uint32_t>(pageStart));
  LSError error = LSOK;
  GFileServerFunctions->GetRequestResult(out, _handle, filePosition);
  // A page that an earlier request already loaded is reused; otherwise it is read now, at most
  // what is left of the region.
  if (out.size <= 0) error = GFileServerFunctions->ReadPage(out, _handle, filePosition, std::min(size - pageStart, page));
  // The server counts in file offsets (their low 32 bits); move the window into the region's
  // positions and cut it at the region's end.
  int64_t windowStart = static_cast<int64_t>(static_cast<uint32_t>(out.start)) - static_cast<int64_t>(_start);
  out.start = static_cast<uint64_t>(windowStart);
  // Example: _start 100, a region of 1000 bytes and a server page of 4096 bytes at file offset 0
  // give windowStart -100, and the size is cut to 1100, ending at the region's end.
  if (out.size > size - windowStart) out.size = static_cast<int>(std::max<int64_t>(size - windowStart, 0));
  return error;
}

int FileBufferRegion::ToFile(int &position, int &size) const
{
  int total = GetSize();
  position = std::min(std::max(position, 0), total);
  size = std::min(std::max(size, 0), total - position);
  // The range is clamped to the region as FileBufferSub::ToBase does; the result is the first
  // byte's file offset.
  return static_cast<int>(_start + static_cast<uint32_t>(position));
}

bool FileBufferRegion::RequestRange(CountedRef<IFileRequest> &request, IFileRequestCallback *callback, void *context,
                                    int priority, int position, int size)
{
  int filePosition = ToFile(position, size);
  return GFileServerFunctions->RequestRead(request, callback, context, priority, _handle, filePosition, size);
}

void FileBufferRegion::Preload(int position, int size)
{
  int step = std::max(GFileServerFunctions->GetPageSize(), 1);
  while (step < 32768) step *= 2;
  // The whole range is clamped once; each step is clamped again and moved into file offsets,
  // because position stays in region positions.
  ToFile(position, size);
  for (; size > 0; position += step, size -= step)
  {
    CountedRef<IFileRequest> request;
    int part = std::min(size, step), at = position;
    int filePosition = ToFile(at, part);
    GFileServerFunctions->RequestRead(request, nullptr, nullptr, 0, _handle, filePosition, part);
  }
}

bool FileBufferRegion::IsRangeReady(const CountedRef<IFileRequest> &request, int position, int size) const
{
  uint32_t filePosition = static_cast<uint32_t>(ToFile(position, size));
  FileRequestRange range = GFileServerFunctions->GetRequestRange(request);
  uint32_t rangeStart = static_cast<uint32_t>(range.start);
  // Offsets are compared as unsigned 32-bit values and the ends summed in 64 bits, so a region
  // near the top of the 32-bit range does not wrap.
  return _handle && range.handle == _handle && filePosition >= rangeStart &&
         uint64_t(filePosition) + uint32_t(size) <= uint64_t(rangeStart) + uint32_t(range.size);
}
