// QIGzStream: gzip decoding in windows of up to 64 KB.
#include "El/QStream/qGzStream.hpp"

#include <cstring>

#include "El/QStream/gzReader.hpp"
#include "Es/Framework/appFrame.hpp"

namespace
{
/// Largest window one ReadData decodes.
constexpr int MaxWindow = 65536;
}

QIGzStream::QIGzStream(QIStream *source) : _source(source), _sourceStart(source->TellG())
{
  _input.reset(new GzStreamInput(*_source));
  _reader.reset(new GzReader(*_input));
}

QIGzStream::~QIGzStream() = default;

void QIGzStream::ReadData(QIStreamBufferPos &out, const QIStreamBufferPos &current, int position)
{
  if (!_scratch) _scratch.reset(new char[MaxWindow]);
  int n = _reader->Decode(_scratch.get(), MaxWindow);
  out.start = static_cast<uint32_t>(position);
  out.size = n;
  if (n <= 0)
  {
    out.buffer.Reset();
    out.size = 0;
    // The good bytes have all been handed out: now the failure shows.
    if (_reader->Error() != LSOK) SetFailure(_reader->Error());
    return;
  }
  out.buffer = new QIStreamBuffer(n);
  std::memcpy(out.buffer->GetData(), _scratch.get(), static_cast<size_t>(n));
}

QIStream *QIGzStream::Clone() const
{
  FrameError("Not tested!");
  // The copy decodes afresh from where the packed data began, up to this stream's position.
  QIStream *source = _source->Clone();
  source->Seek(static_cast<uint32_t>(_sourceStart));
  QIGzStream *copy = new QIGzStream(source);
  copy->ReadAndDrop(TellG());
  return copy;
}
