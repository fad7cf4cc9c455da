// Memory, window, decoded and error file buffers, the default window copy, and MakeSubBuffer.
#include "El/QStream/fileBuffer.hpp"

#include <algorithm>
#include <cstring>
#include <new>

#include "El/QStream/fileBufferRegion.hpp"
#include "El/QStream/ssCompress.hpp"

LSError IFileBuffer::ReadBuffer(QIStreamBufferPos &out, CountedRef<IFileRequest> &request, int position)
{
  // A copied window needs no pending read, so any request the caller held is dropped before the
  // window is filled.
  request.Reset();
  int size = GetSize();
  const char *data = GetData();
  out.start = static_cast<uint32_t>(position);
  // Positions outside the buffer, and a buffer with no bytes in memory, get a non-null block of
  // size 0 at the asked position; Read takes that as the end.
  if (position < 0 || position >= size || !data)
  {
    out.buffer = new QIStreamBuffer();
    out.size = 0;
    return LSOK;
  }
  // Example: size 100000 and position 70000 give n = min(30000, 65536) = 30000; position 0 gives
  // 65536, so a copy never exceeds MaxWindow.
  int n = std::min(size - position, MaxWindow);
  out.buffer = new QIStreamBuffer(n);
  std::memcpy(out.buffer->GetData(), data + position, static_cast<size_t>(n));
  out.size = n;
  return LSOK;
}

int IFileBuffer::Read(void *dst, int position, int count)
{
  char *out = static_cast<char *>(dst);
  int done = 0;
  // Each pass asks ReadBuffer (an override where there is one) for the window holding the position
  // and copies what overlaps. An empty window, one with no data, or one that does not hold the
  // position ends the loop, so a short count means the end or a failed read.
  while (count > 0)
  {
    QIStreamBufferPos window;
    CountedRef<IFileRequest> noRequest;
    // The returned error is not checked here; the window's size alone decides whether copying goes
    // on.
    ReadBuffer(window, noRequest, position);
    // Compared modulo 2^64: a sub-buffer's window may start before its own position 0.
    uint64_t offset = static_cast<uint32_t>(position) - window.start;
    if (window.size <= 0 || offset >= static_cast<uint64_t>(window.size) || !window.Data()) break;
    // Example: a window at 65536 of 65536 bytes, position 70000 and count 100000 give offset 4464
    // and n = 61072; the next pass starts at 131072.
    int n = std::min(count, window.size - static_cast<int>(offset));
    std::memcpy(out + done, window.Data() + offset, static_cast<size_t>(n));
    position += n;
    done += n;
    count -= n;
  }
  return done;
}

bool FileBufferMemory::Allocate(int size)
{
  // The nothrow form leaves _data null instead of throwing; a size of zero or less allocates
  // nothing and still counts as success.
  _data.reset(size > 0 ? new (std::nothrow) char[size] : nullptr);
  _size = _data ? size : 0;
  return _data || size <= 0;
}

void FileBufferMemory::Free()
{
  _data.reset();
  _size = 0;
}

FileBufferUncompressed::FileBufferUncompressed(int plainSize, QIStream &packed)
{
  if (!Allocate(plainSize)) return;
  std::unique_ptr<SSCompress> decoder(new SSCompress);
  // A failed decode frees the bytes, so a damaged block shows as an empty buffer rather than as
  // partly written data.
  if (!decoder->Decode(GetWritableData(), plainSize, packed)) Free();
}

FileBufferSub::FileBufferSub(IFileBuffer *base, int start, int size) : _base(base)
{
  int baseSize = base->GetSize();
  // Example: with a 1000-byte base, start 1200 is clamped to 1000 and gives size 0; start 200 with
  // size -1 gives 800 bytes, and size 900 is cut to 800.
  _start = std::min(std::max(start, 0), baseSize);
  int rest = baseSize - _start;
  _size = size < 0 ? rest : std::min(size, rest);
}

const char *FileBufferSub::GetData() const
{
  const char *data = _base->GetData();
  // Null when the base keeps no bytes in memory (a file read page by page); readers must then go
  // through ReadBuffer.
  return data ? data + _start : nullptr;
}

LSError FileBufferSub::ReadBuffer(QIStreamBufferPos &out, CountedRef<IFileRequest> &request, int position)
{
  // The position is clamped to [0, _size] before it is moved into base positions, so the base is
  // never asked for a byte before this window's start.
  LSError error = _base->ReadBuffer(out, request, std::min(std::max(position, 0), _size) + _start);
  out.start -= static_cast<uint64_t>(_start);
  // The window's start in this buffer's positions; negative when the base's page began earlier.
  int64_t start = static_cast<int64_t>(out.start);
  // Example: _start 1000, _size 500 and a base page of 4096 bytes at base offset 0 give start
  // -1000, and the size is cut to 1500, ending exactly at this buffer's end.
  if (out.size > _size - start) out.size = static_cast<int>(std::max<int64_t>(_size - start, 0));
  return error;
}

void FileBufferSub::ToBase(int &position, int &size) const
{
  position = std::min(std::max(position, 0), _size);
  // The size is cut to what follows the clamped position, so a forwarded range never reaches past
  // this window in the base.
  size = std::min(std::max(size, 0), _size - position);
  position += _start;
}

bool FileBufferSub::RequestRange(CountedRef<IFileRequest> &request, IFileRequestCallback *callback, void *context,
                                 int priority, int position, int size)
{
  ToBase(position, size);
  return _base->RequestRange(request, callback, context, priority, position, size);
}

void FileBufferSub::Preload(int position, int size)
{
  ToBase(position, size);
  _base->Preload(position, size);
}

bool FileBufferSub::IsRangeReady(const CountedRef<IFileRequest> &request, int position, int size) const
{
  ToBase(position, size);
  return _base->IsRangeReady(request, position, size);
}

LSError FileBufferError::ReadBuffer(QIStreamBufferPos &out, CountedRef<IFileRequest> &request, int position)
{
  request.Reset();
  // The error buffer gives a null block of size 0 and still LSOK; callers learn of the failure
  // through IsError.
  out.buffer.Reset();
  out.start = static_cast<uint32_t>(position);
  out.size = 0;
  return LSOK;
}

CountedRef<IFileBuffer> MakeSubBuffer(IFileBuffer *buffer, int start, int size)
{
  if (!buffer) return CountedRef<IFileBuffer>();
  // Held first, so a freshly made buffer passed in (as from OpenFileBuffer) has an owner whether
  // it is wrapped or returned as it is.
  CountedRef<IFileBuffer> held = buffer;
  // Example: size -1 is 0xFFFFFFFF as unsigned and not below 0xFFFFFFFE, so with start 0 the
  // buffer itself comes back; size 10 of a 100-byte buffer makes a FileBufferSub.
  if (start != 0 || (static_cast<uint32_t>(size) < 0xFFFFFFFEu && size < buffer->GetSize()))
    return new FileBufferSub(buffer, start, size);
  return held;
}

CountedRef<IFileBuffer> OpenFileBuffer(const char *name, int start, int size)
{
  // The region is made from the name alone; start and size are applied on top of it by
  // MakeSubBuffer.
  return MakeSubBuffer(new FileBufferRegion(name), start, size);
}
