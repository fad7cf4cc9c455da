// IFileBuffer, the counted random-access sources of bytes (file, memory, window, decoded block), and their makers.
#pragma once

#include <memory>

#include "El/QStream/fileHandle.hpp"
#include "El/QStream/qStream.hpp"

/// A counted source of bytes that streams read window by window: a whole file read page by
/// page, a memory block, a window of another buffer, a decoded block, or the placeholder of
/// something that could not be opened. Buffers are shared through counted references and
/// keep no lock of their own.
class IFileBuffer : public RefCount
{
public:
  /// Largest window a memory buffer hands out.
  static constexpr int MaxWindow = 65536;

  /// True when the buffer could not be opened.
  virtual bool IsError() const = 0;
  /// All the bytes when they lie in memory, else null.
  virtual const char *GetData() const = 0;
  /// Number of bytes.
  virtual int GetSize() const = 0;
  /// Fills `out` with a window that holds `position` (drops the pending `request` first).
  /// Default: a copy of at most MaxWindow bytes of GetData from the position; an empty window
  /// at the position when it lies at or past the end. A failed read leaves a window of size 0
  /// and returns its error.
  virtual LSError ReadBuffer(QIStreamBufferPos &out, CountedRef<IFileRequest> &request, int position);
  /// Asks for a range to be loaded; true when it is available now. Default: true (the bytes
  /// lie in memory).
  virtual bool RequestRange(CountedRef<IFileRequest> &request, IFileRequestCallback *callback, void *context,
                            int priority, int position, int size)
  {
    return true;
  }
  /// Starts loading a range in the background. Default: nothing.
  virtual void Preload(int position, int size) {}
  /// Whether a range is loaded. Default: false.
  virtual bool IsRangeReady(const CountedRef<IFileRequest> &request, int position, int size) const { return false; }
  /// Copies `count` bytes from `position`, window by window; returns the bytes copied.
  virtual int Read(void *dst, int position, int count);
  /// The system handle behind the buffer (null unless it reads a file).
  virtual FileHandle GetHandle() const { return nullptr; }
};

/// Memory the buffer does not own (a loaded resource); it must outlive the buffer.
class FileBufferFromMemory : public IFileBuffer
{
public:
  FileBufferFromMemory(const void *data, int size) : _data(static_cast<const char *>(data)), _size(data && size > 0 ? size : 0) {}

  bool IsError() const override { return false; }
  const char *GetData() const override { return _data; }
  int GetSize() const override { return _size; }

private:
  const char *_data; ///< the bytes, not owned
  int _size;         ///< number of bytes
};

/// Memory the buffer owns.
class FileBufferMemory : public IFileBuffer
{
public:
  /// No bytes.
  FileBufferMemory() : _size(0) {}
  /// `size` bytes, contents unset; none when the memory cannot be had.
  explicit FileBufferMemory(int size) { Allocate(size); }

  bool IsError() const override { return false; }
  const char *GetData() const override { return _data.get(); }
  int GetSize() const override { return _size; }
  double MemorySize() const override { return _size; }

  /// The bytes, for the owner to fill.
  char *GetWritableData() { return _data.get(); }
  /// Replaces the bytes by `size` new ones (contents unset); false when they cannot be had
  /// (the buffer is then empty).
  bool Allocate(int size);
  /// Drops the bytes.
  void Free();

private:
  std::unique_ptr<char[]> _data; ///< the bytes
  int _size;                     ///< number of bytes
};

/// A block of LZSS-packed data decoded into memory; empty when decoding fails.
class FileBufferUncompressed : public FileBufferMemory
{
public:
  /// Decodes `plainSize` bytes from `packed` (SSCompress::Decode).
  FileBufferUncompressed(int plainSize, QIStream &packed);
};

/// The window [start, start + size) of another buffer, positions counted from its start.
class FileBufferSub : public IFileBuffer
{
public:
  /// `start` is clamped to the base's size; `size` (negative: to the end) to what follows.
  FileBufferSub(IFileBuffer *base, int start, int size);

  bool IsError() const override { return _base->IsError(); }
  /// The base's bytes from `start`, or null when the base has none in memory.
  const char *GetData() const override;
  int GetSize() const override { return _size; }
  /// The base's window, shifted down by `start` and cut at the end of this window.
  LSError ReadBuffer(QIStreamBufferPos &out, CountedRef<IFileRequest> &request, int position) override;
  bool RequestRange(CountedRef<IFileRequest> &request, IFileRequestCallback *callback, void *context, int priority,
                    int position, int size) override;
  void Preload(int position, int size) override;
  bool IsRangeReady(const CountedRef<IFileRequest> &request, int position, int size) const override;

private:
  /// Clamps a range to this window and moves it into the base's positions.
  void ToBase(int &position, int &size) const;

  CountedRef<IFileBuffer> _base; ///< the buffer this is a window of
  int _start;                    ///< first byte in the base
  int _size;                     ///< number of bytes
};

/// What stands for a buffer that could not be opened: no data, IsError true.
class FileBufferError : public IFileBuffer
{
public:
  bool IsError() const override { return true; }
  const char *GetData() const override { return nullptr; }
  int GetSize() const override { return 0; }
  LSError ReadBuffer(QIStreamBufferPos &out, CountedRef<IFileRequest> &request, int position) override;
};

/// A FileBufferSub of `buffer` when `start` is not 0, or when `size` is below both 0xFFFFFFFE
/// (taken as unsigned) and the buffer's size; otherwise the buffer itself. A size of -1 or -2
/// therefore means: to the end. Null for a null buffer.
CountedRef<IFileBuffer> MakeSubBuffer(IFileBuffer *buffer, int start, int size);
/// MakeSubBuffer over a new FileBufferRegion of the whole file.
CountedRef<IFileBuffer> OpenFileBuffer(const char *name, int start, int size);
