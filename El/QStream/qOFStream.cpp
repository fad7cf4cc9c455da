// QOFStream: buffered output into a file.
#include "El/QStream/qOStream.hpp"

#include "El/QStream/fileServer.hpp"
#include "El/QStream/plainFile.hpp"

// Both flags and the error start clear before Open runs, so a failed open leaves only what
// SetFailure records.
QOFStream::QOFStream(const char *name) : _handle(nullptr), _fail(false), _error(LSOK)
{
  Open(name);
}

QOFStream::~QOFStream()
{
  Close();
}

void QOFStream::SetFailure()
{
  _fail = true;
  // Only the first error is kept. A zero code from FileLastError leaves _error at LSOK even though
  // _fail is set.
  if (_error == LSOK)
  {
    int code = FileLastError();
    if (code != 0) _error = LSErrorFromWin32(code);
  }
}

void QOFStream::OpenWith(const char *name, bool append)
{
  // Buffered bytes of a file still open would be lost: close it first.
  Close();
  _fail = false;
  _error = LSOK;
  RString path;
  ConvertSlashes(path, name);
  GFileServerFunctions->FlushReadHandle(path);
  FileHandle handle = append ? GFileWriteFunctions->OpenAppendHandle(path) : GFileWriteFunctions->OpenWriteHandle(path);
  // Both the invalid-handle value and null count as failure, so IsOpen stays false and a later
  // Close does nothing.
  if (handle == FileHandleInvalid || !handle)
  {
    _handle = nullptr;
    SetFailure();
  }
  else
  {
    _handle = handle;
  }
  // Every offset restarts at 0 in both modes; the buffer object itself is kept and reused.
  _position = _used = _bufferStart = _end = 0;
}

void QOFStream::Open(const char *name)
{
  OpenWith(name, false);
}

void QOFStream::OpenAppend(const char *name)
{
  OpenWith(name, true);
}

void QOFStream::Close()
{
  if (!_handle) return;
  // Writes out the buffered bytes before the handle goes; a failed write there becomes the first
  // error.
  Flush(0);
  if (!FileClose(_handle)) SetFailure();
  _handle = nullptr;
  _position = _used = _bufferStart = _end = 0;
}

void QOFStream::Flush(int capacity)
{
  if (_handle && !_fail && _used != 0)
  {
    // A short write sets the failure, and the bytes are dropped anyway because _used is cleared
    // below.
    if (FileWrite(_handle, _buffer->GetData(), _used) < _used) SetFailure();
  }
  // Example: _bufferStart 100, 50 bytes used, position moved back to 20: 50 bytes are written at
  // file offset 100, then _bufferStart becomes 120 and the file is sought to 120.
  _bufferStart += _position;
  // The write position was moved back inside the buffer: continue from there in the file.
  if (_position != _used && _handle && !_fail && !FileSeek(_handle, static_cast<uint32_t>(_bufferStart))) SetFailure();
  _used = 0;
  _position = 0;
}

void QOFStream::SeekP(int position)
{
  // Inside the buffered range (its end included) only _position moves. Outside it, the buffer is
  // written first so its bytes land at their old offsets.
  if (position < _bufferStart || position > _bufferStart + _used)
  {
    Flush(0);
    _bufferStart = position;
    if (_handle && !_fail && !FileSeek(_handle, static_cast<uint32_t>(position))) SetFailure();
    return;
  }
  _position = position - _bufferStart;
}
