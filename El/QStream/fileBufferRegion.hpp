// FileBufferRegion: a region of a file, read page by page, at file offsets up to 4 GB.
#pragma once

#include <cstdint>

#include "El/QStream/fileBuffer.hpp"

/// The bytes [start, start + size) of a file, read page by page through the file server, with
/// positions counted from the region's start. The region's place in the file is an unsigned
/// 32-bit offset, so regions at 2 GB and beyond work although positions inside the region are
/// ints; the region itself must fit in 2 GB.
class FileBufferRegion : public IFileBuffer
{
public:
  /// Largest region: positions inside a buffer are ints.
  static constexpr uint32_t MaxSize = 0x7FFFFFFFu;

  /// Opens `name` and takes the region, cut at the file's end. An error buffer (IsError) when
  /// the file cannot be opened, or when the cut region is larger than MaxSize (reported as
  /// the warning "File %s: region of %u B at %u is larger than 2 GB").
  FileBufferRegion(const char *name, uint32_t start, uint32_t size);
  /// The whole file: the region at offset 0, cut at MaxSize.
  explicit FileBufferRegion(const char *name) : FileBufferRegion(name, 0, MaxSize) {}
  /// Closes the handle.
  ~FileBufferRegion() override;

  bool IsError() const override { return _handle == nullptr; }
  /// Reports "Cannot return data" and returns null: the region is not in memory.
  const char *GetData() const override;
  int GetSize() const override { return static_cast<int>(_size); }
  /// The page of the region that holds the position (a finished request's page, or one read now).
  LSError ReadBuffer(QIStreamBufferPos &out, CountedRef<IFileRequest> &request, int position) override;
  bool RequestRange(CountedRef<IFileRequest> &request, IFileRequestCallback *callback, void *context, int priority,
                    int position, int size) override;
  void Preload(int position, int size) override;
  bool IsRangeReady(const CountedRef<IFileRequest> &request, int position, int size) const override;
  FileHandle GetHandle() const override { return _handle; }

private:
  /// Clamps a range to the region and returns its file offset (the file server takes it as
  /// an int whose bits are the unsigned offset).
  int ToFile(int &position, int &size) const;

  FileHandle _handle; ///< open file, null when it could not be opened or the region is too large
  uint32_t _start;    ///< the region's first byte in the file
  uint32_t _size;     ///< the region's size, at most MaxSize
};
