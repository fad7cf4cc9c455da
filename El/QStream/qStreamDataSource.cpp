// QIStreamDataSource: windows of a file buffer.
#include "El/QStream/qStreamDataSource.hpp"

QIStreamDataSource::QIStreamDataSource(const QIStreamDataSource &src) : QIStream()
{
  CopyStateFrom(src);
  // The request stays null: a pending load belongs to the original only.
  _buffer = src._buffer;
}

QIStreamDataSource &QIStreamDataSource::operator=(const QIStreamDataSource &src)
{
  if (this == &src) return *this;
  CopyStateFrom(src);
  _buffer = src._buffer;
  _request.Reset();
  return *this;
}

void QIStreamDataSource::Init(const CountedRef<IFileBuffer> &buffer, int start, int size)
{
  // Preset so that the failure path leaves LSUnknownError; only the success path sets LSOK.
  _error = LSUnknownError;
  _current = QIStreamBufferPos();
  _position = 0;
  _eof = false;
  if (!buffer || buffer->IsError())
  {
    // The stream still gets a buffer, so ReadData takes the buffer path rather than the
    // empty-window one.
    Attach(new FileBufferError);
    _fail = true;
    return;
  }
  Attach(MakeSubBuffer(buffer, start, size));
  _fail = false;
  _error = LSOK;
}

void QIStreamDataSource::Attach(IFileBuffer *buffer)
{
  // Dropping the window makes the next read ask the new buffer.
  _current = QIStreamBufferPos();
  _position = 0;
  _buffer = buffer;
  _request.Reset();
}

void QIStreamDataSource::Close()
{
  _current = QIStreamBufferPos();
  _position = 0;
  _buffer.Reset();
  _request.Reset();
}

void QIStreamDataSource::ReadData(QIStreamBufferPos &out, const QIStreamBufferPos &current, int position)
{
  if (!_buffer)
  {
    out = QIStreamBufferPos();
    // An empty window at the position makes NextWindow report the end (eof).
    out.start = static_cast<uint32_t>(position);
    return;
  }
  // _request is handed over so that the buffer can tie its loads to this stream.
  LSError error = _buffer->ReadBuffer(out, _request, position);
  if (error != LSOK) SetFailure(error);
}

bool QIStreamDataSource::RequestData(IFileRequestCallback *callback, void *context, int priority, int position, int size)
{
  if (!_buffer) return true;
  return _buffer->RequestRange(_request, callback, context, priority, position, size);
}

void QIStreamDataSource::Prefetch(int size)
{
  if (!_buffer) return;
  int position = TellG();
  // Preload is asked for only when the range is not ready yet.
  if (!_buffer->IsRangeReady(_request, position, size)) _buffer->Preload(position, size);
}
