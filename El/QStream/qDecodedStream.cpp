// QIDecodedStream: windows of decoded data.
#include "El/QStream/qDecodedStream.hpp"

#include <cstring>

// The source's read position is remembered so a clone can restart decoding where the packed data
// begin.
QIDecodedStream::QIDecodedStream(QIStream *source) : _source(source), _sourceStart(source->TellG())
{
}

QIDecodedStream::~QIDecodedStream() = default;

void QIDecodedStream::ReadData(QIStreamBufferPos &out, const QIStreamBufferPos &current, int position)
{
  // The scratch window is allocated on the first read and reused for every later one.
  if (!_scratch) _scratch.reset(new char[MaxWindow]);
  int n = Decode(_scratch.get(), MaxWindow);
  out.start = static_cast<uint32_t>(position);
  if (n <= 0)
  {
    out.buffer.Reset();
    out.size = 0;
    // The good bytes have all been handed out: now the failure shows.
    if (DecodeError() != LSOK) SetFailure(DecodeError());
    return;
  }
  // Each window gets a buffer of exactly n bytes, so a short last window holds no unused space.
  out.buffer = new QIStreamBuffer(n);
  std::memcpy(out.buffer->GetData(), _scratch.get(), static_cast<size_t>(n));
  out.size = n;
}

QIStream *QIDecodedStream::CloneSourceAtStart() const
{
  QIStream *source = _source->Clone();
  source->Seek(static_cast<uint32_t>(_sourceStart));
  return source;
}

QIStream *QIDecodedStream::CatchUp(QIDecodedStream *copy) const
{
  // The copy decodes from the start and discards bytes up to this stream's position; a TellG of
  // 70000 means 70000 bytes are decoded and dropped.
  copy->ReadAndDrop(TellG());
  return copy;
}
