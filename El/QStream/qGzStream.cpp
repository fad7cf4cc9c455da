// QIGzStream: gzip decoding through GzReader.
#include "El/QStream/qGzStream.hpp"

#include "El/QStream/gzReader.hpp"
#include "Es/Framework/appFrame.hpp"

QIGzStream::QIGzStream(QIStream *source) : QIDecodedStream(source)
{
  // The input adapter must exist before the reader that reads through it; the member order makes
  // destruction release the reader first.
  _input.reset(new DecoderStreamInput(*_source));
  _reader.reset(new GzReader(*_input));
}

QIGzStream::~QIGzStream() = default;

int QIGzStream::Decode(char *dst, int count)
{
  return _reader->Decode(dst, count);
}

LSError QIGzStream::DecodeError() const
{
  return _reader->Error();
}

QIStream *QIGzStream::Clone() const
{
  FrameError("Not tested!");
  // The clone decodes from the packed data's start, then skips ahead to this stream's position.
  return CatchUp(new QIGzStream(CloneSourceAtStart()));
}
