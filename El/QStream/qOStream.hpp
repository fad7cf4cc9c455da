// QOStream, the buffered output stream, with its file (QOFStream) and memory (QOStrStream) forms.
#pragma once

#include "El/QStream/fileHandle.hpp"
#include "El/QStream/qStream.hpp"

/// Buffered output stream: bytes collect in a buffer (64 KB at first) that Flush empties or
/// grows. Positions are stream offsets; `end` is the highest offset written.
class QOStream
{
public:
  /// Initial buffer size.
  static constexpr int InitialCapacity = 65536;

  QOStream() : QOStream(InitialCapacity) {}
  virtual ~QOStream() = default;
  QOStream(const QOStream &) = delete;
  QOStream &operator=(const QOStream &) = delete;

  /// Ends the output. Default: nothing.
  virtual void Close() {}
  /// True when output failed. Default: false.
  virtual bool Fail() const { return false; }
  /// Makes room for at least `capacity` bytes from the write position: a file stream writes
  /// the buffer out, a memory stream grows it.
  virtual void Flush(int capacity) = 0;
  /// Moves the write position to a stream offset.
  virtual void SeekP(int position) = 0;

  /// Writes one byte.
  void Put(char c);
  /// Writes `count` bytes.
  void Write(const void *data, int count);
  /// The buffer as a window: start 0, size = the highest offset written (at most the buffer's
  /// size; for a memory stream that is everything written).
  QIStreamBufferPos GetData() const;
  /// The write position.
  int TellP() const { return _bufferStart + _position; }
  /// SeekP relative to origin 0 (beginning), 1 (TellP) or 2 (the highest offset written).
  void SeekPFrom(int offset, int origin);

protected:
  /// A buffer of `capacity` bytes at first (at least 1).
  explicit QOStream(int capacity);
  /// Capacity of the buffer.
  int Capacity() const { return _buffer->GetSize(); }
  /// Flush until the buffer holds `needed` bytes from the start, doubling the asked capacity.
  void MakeRoom(int64_t needed);

  CountedRef<QIStreamBuffer> _buffer; ///< the bytes not yet flushed
  int _position;                      ///< write position inside the buffer
  int _used;                          ///< highest position written inside the buffer
  int _bufferStart;                   ///< stream offset of the buffer's first byte
  int _end;                           ///< highest stream offset written
};

/// Output into a file. The file is written on Flush, on a SeekP outside the buffer and on Close.
/// After a failure nothing more is written; the first error is kept.
class QOFStream : public QOStream
{
public:
  /// Closed.
  QOFStream() : _handle(nullptr), _fail(false), _error(LSOK) {}
  /// Opens `name` (see Open).
  explicit QOFStream(const char *name);
  /// Closes the file.
  ~QOFStream() override;

  /// Creates or truncates the file ("/" is taken as "\"). A stream that is still open is
  /// closed first. On failure `fail` is set with the error mapped from the Windows code.
  void Open(const char *name);
  /// As Open, but appends to an existing file; positions count from 0 at the point of opening,
  /// so the stream serves sequential appending only.
  void OpenAppend(const char *name);
  /// Writes what is buffered and closes the file; nothing when it is not open.
  void Close() override;
  bool Fail() const override { return _fail; }
  /// The first error (LSOK when none).
  LSError GetError() const { return _error; }
  /// True while a file is open.
  bool IsOpen() const { return _handle != nullptr; }

  /// Writes the buffer to the file; the argument is ignored.
  void Flush(int capacity) override;
  void SeekP(int position) override;

private:
  void OpenWith(const char *name, bool append);
  void SetFailure();

  FileHandle _handle; ///< the open file, null when closed
  bool _fail;         ///< output failed
  LSError _error;     ///< first error
};

/// Output into a growing memory buffer; read it back with QIStrStream::InitFromOutput.
class QOStrStream : public QOStream
{
public:
  QOStrStream() = default;
  /// Starts with a buffer of `capacity` bytes (at least 1), for many small outputs at once.
  explicit QOStrStream(int capacity) : QOStream(capacity) {}

  /// Grows the buffer to `capacity`, keeping what was written (new bytes are zero).
  void Flush(int capacity) override;
  /// Moves the write position; a negative offset is taken as 0.
  void SeekP(int position) override;
};
