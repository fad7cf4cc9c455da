// QIStream, the buffered input stream every reader stands on, its shared windows and the memory stream.
#pragma once

#include <cstdint>

#include "El/QStream/lsError.hpp"
#include "Es/Strings/rString.hpp"
#include "Es/Types/refCount.hpp"

class QOStream;
class QIStrStream;

/// A shared block of bytes that streams hand out as windows. Owns `data` (global new[]).
class QIStreamBuffer : public RefCount
{
public:
  /// No data, size 0.
  QIStreamBuffer() : _data(nullptr), _size(0) {}
  /// `size` bytes, contents unset (none for size <= 0).
  explicit QIStreamBuffer(int size);
  ~QIStreamBuffer() override;

  /// The bytes (null when empty).
  char *GetData() const { return _data; }
  /// Number of bytes.
  int GetSize() const { return _size; }

protected:
  char *_data; ///< the bytes; freed with delete[] unless a derived class clears the pointer first
  int _size;   ///< number of bytes
};

/// A buffer over memory it does not own: nothing is freed when it goes.
class QIStreamBufferTemp : public QIStreamBuffer
{
public:
  QIStreamBufferTemp(const void *data, int size);
  ~QIStreamBufferTemp() override { _data = nullptr; }
};

/// The second name of the non-owning buffer.
using QIStreamBufferTmp = QIStreamBufferTemp;

/// The window a stream reads: `size` valid bytes of `buffer`, the first of which lies at the
/// absolute position `start` of the stream data. A window of size 0 holds no data.
struct QIStreamBufferPos
{
  CountedRef<QIStreamBuffer> buffer; ///< the bytes, may be null
  uint64_t start = 0;                ///< absolute position of the buffer's first byte
  int size = 0;                      ///< valid bytes (may be less than the buffer's size)

  /// The bytes of the window (null without a buffer).
  const char *Data() const { return buffer ? buffer->GetData() : nullptr; }
};

/// A load request in flight at the file server (the default server makes none).
class IFileRequest : public RefCount
{
};

/// Told by the file server when a requested range has been loaded.
class IFileRequestCallback
{
public:
  /// The range asked for with `context` is loaded (`reason` 0) or was dropped.
  virtual void RequestDone(void *context, int reason) = 0;

protected:
  ~IFileRequestCallback() = default;
};

/// Buffered input stream. It holds one window of the data at a time and asks its source
/// (ReadData) for the next window when the current one is used up.
///
/// Flags: `eof` is set when a read finds no data at the read position; `fail` is set as well
/// when a read ran into the end after delivering part of what was asked, when the source
/// could not be opened, or when the source reported an error (then GetError is not LSOK).
/// Reading past the end never faults: missing bytes read as 0xFF.
///
/// One thread uses a stream at a time; the windows it hands out are counted and may outlive it.
class QIStream
{
public:
  /// An empty window at position 0, both flags clear, no error.
  QIStream() : _position(0), _fail(false), _eof(false), _error(LSOK) {}
  virtual ~QIStream() = default;
  QIStream(const QIStream &) = delete;
  QIStream &operator=(const QIStream &) = delete;

  /// @name Source operations (implemented by each kind of stream).
  /// @{
  /// Fills `out` with the window that holds absolute `position` (its start at or before it);
  /// a window that ends at the position, or of size 0, means there is no data there.
  /// A source that fails sets `fail` and the error of this stream.
  virtual void ReadData(QIStreamBufferPos &out, const QIStreamBufferPos &current, int position) = 0;
  /// Asks the source to make a range available; true when it is available now.
  virtual bool RequestData(IFileRequestCallback *callback, void *context, int priority, int position, int size) = 0;
  /// Hint that the next `size` bytes from the read position will be read. Default: nothing.
  virtual void Prefetch(int size) {}
  /// Total size of the data, 0 when unknown.
  virtual int GetDataSize() const = 0;
  /// A new stream of the same kind over the same data with the same window, position, flags
  /// and error. The caller owns it.
  virtual QIStream *Clone() const = 0;
  /// File name and line for messages. Default: an empty name and line 1.
  virtual void GetSourcePosition(RString &file, int &line) const;
  /// Sets the file name and line for messages. Default: ignored.
  virtual void SetSourcePosition(const RString &file, int line) {}
  /// @}

  /// @name Reading.
  /// @{
  /// Copies up to `count` bytes from the read position and returns how many were copied.
  /// When the data ends first the rest of `dst` (up to `count`) is filled with 0xFF; a read
  /// that begins at the end sets `eof`, one that runs into it part-way sets `eof` and `fail`.
  int Read(void *dst, int count);
  /// Reads a 4-byte little-endian int; missing bytes are 0xFF (so -1 wholly past the end).
  void ReadInt(int &value);
  /// The next byte as 0-255, or -1 at the end of the data (only `eof` is set then).
  int Get()
  {
    if (_position < _current.size) return static_cast<unsigned char>(_current.Data()[_position++]);
    return GetAfterRefill();
  }
  /// Puts the byte just read with Get back (read position back by one inside the window).
  void Unget()
  {
    if (_position > 0) _position--;
  }
  /// @}

  /// @name Positioning.
  /// @{
  /// Moves to an absolute position, clamped to GetDataSize. Inside the current window only the
  /// position changes (flags stay); elsewhere the window is dropped and both flags are cleared.
  void Seek(uint32_t position);
  /// Seek relative to origin 0 (beginning), 1 (read position) or 2 (GetDataSize).
  void SeekFrom(int offset, int origin);
  /// Absolute read position.
  int TellG() const { return static_cast<int>(_current.start + static_cast<uint64_t>(_position)); }
  /// GetDataSize minus the read position.
  int GetRest() const { return GetDataSize() - TellG(); }
  /// @}

  /// @name Lines. A line ends at LF, CR LF or a lone CR; the terminator is consumed, not stored.
  /// @{
  /// Consumes bytes through the next terminator; false when the data ends before one (a CR
  /// that is the last byte counts as a terminator).
  bool SkipLine();
  /// Stores the line in `buffer` (NUL-terminated, at most size - 1 chars; the rest of a longer
  /// line is skipped and SkipLine's result returned). False when the data ends before a
  /// terminator (the text read so far is kept). With a size of 0 or less nothing is stored
  /// and the line is skipped.
  bool ReadLine(char *buffer, int size);
  /// @}

  /// @name Copying.
  /// @{
  /// Copies the rest of the data to `out` in 4096-byte chunks until `eof` or `fail`.
  void CopyTo(QOStream &out);
  /// Reads the rest as UTF-16 (little-endian, or big-endian when `swap`) and writes it to
  /// `out` as UTF-8. An odd last byte is dropped; a lone surrogate becomes U+FFFD.
  void CopyUtf16AsUtf8(QOStream &out, bool swap);
  /// @}

  /// @name State.
  /// @{
  /// A read ran into the end part-way, the source could not be opened, or it failed.
  bool Fail() const { return _fail; }
  /// A read found no data at the read position.
  bool Eof() const { return _eof; }
  /// The error the source reported; LSOK when none (a plain end of the data is no error).
  LSError GetError() const { return _error; }
  /// @}

protected:
  /// Takes the window, position, flags and error of `src` (for Clone and copies).
  void CopyStateFrom(const QIStream &src);
  /// Reads and drops `count` bytes (for clones of streams that cannot seek).
  void ReadAndDrop(int count);
  /// Records a failure of the source: `fail` set, `error` kept when already set.
  void SetFailure(LSError error)
  {
    _fail = true;
    if (_error == LSOK) _error = error;
  }

  QIStreamBufferPos _current; ///< the window being read
  int _position;              ///< read position inside the window, 0 to _current.size
  bool _fail;                 ///< see the class comment
  bool _eof;                  ///< no data at the read position
  LSError _error;             ///< error reported by the source, LSOK when none

private:
  friend QIStream &GetUTF8Stream(QIStream &source, QIStrStream &temp);
  friend class QIPreprocessedStream; // starts from its source's window

  /// Takes the window at the read position from the source; returns the bytes available and
  /// sets `eof` (and `fail` when `delivered` > 0) when there are none.
  int NextWindow(int delivered);
  /// Refill for Get: -1 (only `eof` set) when there is no byte at the read position.
  int GetAfterRefill();
};

/// Reads a memory block the caller owns (it must stay valid while the stream or any window
/// taken from it is in use). The window is the whole block.
class QIStrStream : public QIStream
{
public:
  /// No data.
  QIStrStream() = default;
  /// Over `size` bytes at `data`.
  QIStrStream(const void *data, int size) { Init(data, size); }

  /// A new window over the block at position 0; flags and error are left as they were.
  void Init(const void *data, int size);
  /// Reads what `out` holds: shares its buffer, size = the highest position written.
  void InitFromOutput(const QOStream &out);

  void ReadData(QIStreamBufferPos &out, const QIStreamBufferPos &current, int position) override;
  bool RequestData(IFileRequestCallback *callback, void *context, int priority, int position, int size) override;
  int GetDataSize() const override { return _current.size; }
  QIStream *Clone() const override;
};

/// The stream to read `source` as UTF-8 text: after FF FE (UTF-16 little-endian) or FE FF
/// (big-endian) the text is converted into `temp`, which is returned; after EF BB BF the
/// source is returned positioned behind the mark; otherwise the source is returned at
/// position 0 with the flags it had before.
QIStream &GetUTF8Stream(QIStream &source, QIStrStream &temp);
