// QIPreprocessedStream: windows cut after each line feed of the source's windows.
#include "El/QStream/qPreprocessedStream.hpp"

#include <climits>
#include <cstring>

#include "Es/Framework/appFrame.hpp"

QIPreprocessedStream::QIPreprocessedStream(QIStream *source) : _source(source), _line(1), _endedAtLineFeed(false)
{
  if (!_source) return;
  // Starts from the source's current window, so bytes the source has already buffered are served
  // without a new read.
  _sourceWindow = _source->_current;
  // The own window is empty at this start, so the first read goes straight to ReadData.
  _current.start = static_cast<uint32_t>(_source->TellG());
}

QIPreprocessedStream::~QIPreprocessedStream() = default;

void QIPreprocessedStream::ReadData(QIStreamBufferPos &out, const QIStreamBufferPos &current, int position)
{
  uint64_t at = static_cast<uint32_t>(position);
  // Only a request at the end of the window just handed out is served. Any other position gets an
  // empty window, which NextWindow treats as the end.
  if (!_source || at != current.start + static_cast<uint64_t>(current.size))
  {
    out = QIStreamBufferPos();
    out.start = at;
    return;
  }
  // The count rises on the request after a window that ended in a line feed, so the feed's own
  // line is reported until the next byte is asked for.
  if (_endedAtLineFeed)
  {
    if (_line < INT_MAX) ++_line;
    _endedAtLineFeed = false;
  }
  // Offsets wrap modulo 2^64 like window starts: a position before the source window gives a huge
  // offset and so a fresh read from the source.
  uint64_t offset = at - _sourceWindow.start;
  if (offset >= static_cast<uint64_t>(_sourceWindow.size))
  {
    // Only the stored source window is refreshed; the source's own read position is left as it
    // was.
    _source->ReadData(_sourceWindow, _sourceWindow, position);
    if (_source->GetError() != LSOK) SetFailure(_source->GetError());
    offset = at - _sourceWindow.start;
    if (_sourceWindow.size <= 0 || offset >= static_cast<uint64_t>(_sourceWindow.size))
    {
      out = QIStreamBufferPos();
      out.start = at;
      return;
    }
  }
  out = _sourceWindow;
  const char *data = _sourceWindow.Data();
  // Example: a 10-byte source window at 0 with a feed at byte 3, request at 0: out covers bytes
  // 0-3 (size 4). The next request, at 4, is served from the same source window.
  const void *lineFeed = std::memchr(data + offset, '\n', static_cast<size_t>(_sourceWindow.size) - offset);
  if (lineFeed)
  {
    // The size is measured from the window start, because out keeps _sourceWindow.start.
    out.size = static_cast<int>(static_cast<const char *>(lineFeed) - data) + 1;
    _endedAtLineFeed = true;
  }
}

bool QIPreprocessedStream::RequestData(IFileRequestCallback *callback, void *context, int priority, int position, int size)
{
  return _source ? _source->RequestData(callback, context, priority, position, size) : true;
}

QIStream *QIPreprocessedStream::Clone() const
{
  FrameError("Not tested");
  QIPreprocessedStream *copy = new QIPreprocessedStream(_source ? _source->Clone() : nullptr);
  copy->CopyStateFrom(*this);
  copy->_file = _file;
  copy->_line = _line;
  copy->_sourceWindow = _sourceWindow;
  copy->_endedAtLineFeed = _endedAtLineFeed;
  return copy;
}

void QIPreprocessedStream::GetSourcePosition(RString &file, int &line) const
{
  file = _file;
  line = _line;
}

void QIPreprocessedStream::SetSourcePosition(const RString &file, int line)
{
  _file = file;
  _line = line;
}
