// FileBufferLzss: LZSS-packed data decoded window by window as readers move forward.
#include "El/QStream/fileBufferLzss.hpp"

#include <algorithm>

#include "El/QStream/lzssDecoder.hpp"
#include "Es/Framework/appFrame.hpp"

FileBufferLzss::FileBufferLzss(IFileBuffer *packed, int plainSize, const RString &name, const RString &from)
  : _packedBuffer(packed), _plainSize(plainSize > 0 ? plainSize : 0), _name(name), _from(from), _error(LSOK)
{
  Restart();
}

FileBufferLzss::~FileBufferLzss() = default;

void FileBufferLzss::Restart()
{
  // The packed reader, the decoder state and the window are all reset together, so the next read
  // decodes again from plain position 0.
  _packed.Init(_packedBuffer, 0, -2);
  _decoder.reset(new LzssDecoder(_plainSize));
  _window = QIStreamBufferPos();
}

bool FileBufferLzss::DecodeNextWindow()
{
  // The next window starts where the current one ends; after Restart that is 0.
  uint64_t start = _window.start + static_cast<uint64_t>(_window.size);
  // Example: a plain size of 150000 is decoded as windows of 65536, 65536 and 18928 bytes.
  int size = static_cast<int>(std::min<uint64_t>(MaxWindow, static_cast<uint64_t>(_plainSize) - start));
  // A new block each time: readers may still hold the last one.
  CountedRef<QIStreamBuffer> block = new QIStreamBuffer(size);
  int decoded = _decoder->Decode(_packed, reinterpret_cast<unsigned char *>(block->GetData()), size);
  LzssDecoder::Status status = _decoder->GetStatus();
  bool last = start + static_cast<uint64_t>(size) == static_cast<uint64_t>(_plainSize);
  // Every window must be filled completely; only the last may end with Done, and an earlier one
  // must leave the decoder asking for More.
  if (decoded == size && (status == LzssDecoder::Status::Done || (status == LzssDecoder::Status::More && !last)))
  {
    _window.buffer = block;
    _window.start = start;
    _window.size = size;
    return true;
  }
  FrameError(LzssDecoder::FailureText(status) ? LzssDecoder::FailureText(status) : "LZW: stream read failed");
  FrameLogError("Error decoding %s from %s", _name.Data(), _from.Data());
  _error = LSBadFile;
  _window = QIStreamBufferPos();
  // The decoder and packed reader are dropped, which frees their memory; from here on ReadBuffer
  // returns _error before decoding anything.
  _decoder.reset();
  _packed.Close();
  return false;
}

LSError FileBufferLzss::ReadBuffer(QIStreamBufferPos &out, CountedRef<IFileRequest> &request, int position)
{
  request.Reset();
  out = QIStreamBufferPos();
  out.start = static_cast<uint32_t>(position);
  if (position < 0 || position >= _plainSize)
  {
    out.buffer = new QIStreamBuffer();
    return LSOK;
  }
  if (_error != LSOK) return _error;
  uint64_t at = static_cast<uint64_t>(position);
  // A position before the current window forces a restart from the beginning; decoding then walks
  // forward one window at a time until one holds the position.
  if (at < _window.start) Restart();
  while (at >= _window.start + static_cast<uint64_t>(_window.size))
    if (!DecodeNextWindow()) return _error;
  out = _window;
  return LSOK;
}
