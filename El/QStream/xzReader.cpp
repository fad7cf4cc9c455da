// XzReader: xz and lzma-alone decoding with liblzma.
#include "El/QStream/xzReader.hpp"

#include "Es/Framework/appFrame.hpp"

namespace
{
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

XzReader::XzReader(DecoderInput &input, int inputStep)
  : _input(input), _lzma(LZMA_STREAM_INIT), _inputBuffer(new unsigned char[static_cast<size_t>(inputStep)]),
    _inputStep(inputStep)
{
  Restart();
}

XzReader::~XzReader()
{
  lzma_end(&_lzma);
}

void XzReader::Restart()
{
  _sourceEnded = false;
  _anyInput = false;
  _finished = false;
  _failure = LSOK;
  // Set up again on the same lzma_stream, liblzma reuses what the last data allocated.
  _lzma.next_in = nullptr;
  _lzma.avail_in = 0;
  if (lzma_auto_decoder(&_lzma, MemoryLimit, LZMA_CONCATENATED) != LZMA_OK)
  {
    _finished = true;
    _failure = LSUnknownError;
  }
}

int XzReader::Decode(void *dst, int count)
{
  _lzma.next_out = static_cast<uint8_t *>(dst);
  _lzma.avail_out = static_cast<size_t>(count);
  while (_lzma.avail_out > 0 && !_finished)
  {
    if (_lzma.avail_in == 0 && !_sourceEnded)
    {
      int n = _input.ReadInput(_inputBuffer.get(), _inputStep);
      if (_input.InputError() != LSOK)
      {
        _failure = _input.InputError();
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
