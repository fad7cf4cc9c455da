// QILzmaStream: xz and lzma-alone decoding with liblzma in windows of up to 64 KB.
#include "El/QStream/qLzmaStream.hpp"

#include "Es/Framework/appFrame.hpp"

namespace
{
constexpr int InputBufferSize = 4096;

/// What a liblzma result other than LZMA_OK and LZMA_STREAM_END means for the reader.
LSError ErrorOf(lzma_ret status)
{
  switch (status)
  {
    case LZMA_DATA_ERROR: return LSBadFile;
    case LZMA_BUF_ERROR: return LSStructure;
    case LZMA_FORMAT_ERROR:
    case LZMA_OPTIONS_ERROR:
    case LZMA_UNSUPPORTED_CHECK:
    case LZMA_MEMLIMIT_ERROR: return LSUnsupportedFormat;
    default: return LSUnknownError;
  }
}
}

QILzmaStream::QILzmaStream(QIStream *source)
  : QIDecodedStream(source), _lzma(LZMA_STREAM_INIT),
    _inputBuffer(new unsigned char[InputBufferSize]), _sourceEnded(false), _anyInput(false), _finished(false),
    _failure(LSOK)
{
  if (lzma_auto_decoder(&_lzma, MemoryLimit, LZMA_CONCATENATED) != LZMA_OK)
  {
    _finished = true;
    _failure = LSUnknownError;
  }
}

QILzmaStream::~QILzmaStream()
{
  lzma_end(&_lzma);
}

int QILzmaStream::Decode(char *dst, int count)
{
  _lzma.next_out = reinterpret_cast<uint8_t *>(dst);
  _lzma.avail_out = static_cast<size_t>(count);
  while (_lzma.avail_out > 0 && !_finished)
  {
    if (_lzma.avail_in == 0 && !_sourceEnded)
    {
      int n = _source->Read(_inputBuffer.get(), InputBufferSize);
      if (_source->GetError() != LSOK)
      {
        _failure = _source->GetError();
        _finished = true;
        break;
      }
      if (n > 0)
      {
        _lzma.next_in = _inputBuffer.get();
        _lzma.avail_in = static_cast<size_t>(n);
        _anyInput = true;
      }
      else
      {
        _sourceEnded = true;
      }
    }
    // Concatenated streams end only when the decoder is told the input is complete.
    lzma_ret status = lzma_code(&_lzma, _sourceEnded ? LZMA_FINISH : LZMA_RUN);
    if (status == LZMA_OK) continue;
    _finished = true;
    if (status == LZMA_MEMLIMIT_ERROR)
      FrameLogError("xz data need %llu MiB to decode, more than the limit of %llu MiB",
                    static_cast<unsigned long long>((lzma_memusage(&_lzma) + (1u << 20) - 1) >> 20),
                    static_cast<unsigned long long>(MemoryLimit >> 20));
    if (status != LZMA_STREAM_END && !(status == LZMA_BUF_ERROR && !_anyInput)) _failure = ErrorOf(status);
  }
  return count - static_cast<int>(_lzma.avail_out);
}

QIStream *QILzmaStream::Clone() const
{
  FrameError("Not tested!");
  return CatchUp(new QILzmaStream(CloneSourceAtStart()));
}
