// QIStreamDataSource: the input stream that reads a file buffer.
#pragma once

#include "El/QStream/fileBuffer.hpp"
#include "El/QStream/qStream.hpp"

/// An input stream over a file buffer (a file, memory, a window of a bank, a decoded block).
/// Copies share the buffer and the current window; the pending load request is not copied.
class QIStreamDataSource : public QIStream
{
public:
  /// No buffer: reads as empty.
  QIStreamDataSource() = default;
  QIStreamDataSource(const QIStreamDataSource &src);
  QIStreamDataSource &operator=(const QIStreamDataSource &src);

  /// Reads the window (start, size) of `buffer` (size -1 or -2: to the end) from position 0.
  /// A null buffer, or one that could not be opened, is replaced by a FileBufferError: the
  /// stream then has `fail` set and error LSUnknownError, and reads only 0xFF bytes.
  void Init(const CountedRef<IFileBuffer> &buffer, int start, int size);
  /// Reads `buffer` from now on: drops the window and the pending request.
  void Attach(IFileBuffer *buffer);
  /// Drops the window and the buffer.
  void Close();
  /// The buffer being read (may be null).
  IFileBuffer *GetBuffer() const { return _buffer; }

  /// The buffer's window at the position; a failed read sets `fail` and the error.
  void ReadData(QIStreamBufferPos &out, const QIStreamBufferPos &current, int position) override;
  /// The buffer's RequestRange; true without a buffer.
  bool RequestData(IFileRequestCallback *callback, void *context, int priority, int position, int size) override;
  /// Preloads the next `size` bytes unless they are ready.
  void Prefetch(int size) override;
  int GetDataSize() const override { return _buffer ? _buffer->GetSize() : 0; }
  QIStream *Clone() const override { return new QIStreamDataSource(*this); }

protected:
  CountedRef<IFileBuffer> _buffer;   ///< the buffer being read
  CountedRef<IFileRequest> _request; ///< pending load request, null when none
};
