// QILzmaStream: xz and lzma-alone decoding through XzReader in windows of up to 64 KB.
#include "El/QStream/qLzmaStream.hpp"

#include "El/QStream/xzReader.hpp"
#include "Es/Framework/appFrame.hpp"

QILzmaStream::QILzmaStream(QIStream *source) : QIDecodedStream(source)
{
  _input.reset(new DecoderStreamInput(*_source));
  _reader.reset(new XzReader(*_input));
}

QILzmaStream::~QILzmaStream() = default;

int QILzmaStream::Decode(char *dst, int count)
{
  return _reader->Decode(dst, count);
}

LSError QILzmaStream::DecodeError() const
{
  return _reader->Error();
}

QIStream *QILzmaStream::Clone() const
{
  FrameError("Not tested!");
  return CatchUp(new QILzmaStream(CloneSourceAtStart()));
}
