// ChunkedStream: a test source that serves a text in windows of a fixed size and can fail.
#pragma once

#include <cstring>
#include <string>

#include "El/QStream/qStream.hpp"

/// Serves `data` in windows of `chunk` bytes (aligned to multiples of it). From position
/// `failAt` on (when not negative) every ReadData fails with LSDiskError.
class ChunkedStream : public QIStream
{
public:
  ChunkedStream(const std::string &data, int chunk) : _data(data), _chunk(chunk) {}

  void ReadData(QIStreamBufferPos &out, const QIStreamBufferPos &current, int position) override
  {
    windowsServed++;
    out = QIStreamBufferPos();
    if (failAt >= 0 && position >= failAt)
    {
      out.start = static_cast<uint32_t>(position);
      SetFailure(LSDiskError);
      return;
    }
    int start = position - position % _chunk;
    out.start = static_cast<uint32_t>(start);
    int size = static_cast<int>(_data.size()) - start;
    if (size > _chunk) size = _chunk;
    if (size <= 0) return;
    out.buffer = new QIStreamBuffer(size);
    std::memcpy(out.buffer->GetData(), _data.data() + start, static_cast<size_t>(size));
    out.size = size;
  }
  bool RequestData(IFileRequestCallback *, void *, int, int, int) override { return true; }
  int GetDataSize() const override { return static_cast<int>(_data.size()); }
  QIStream *Clone() const override
  {
    ChunkedStream *copy = new ChunkedStream(_data, _chunk);
    copy->CopyStateFrom(*this);
    return copy;
  }

  int failAt = -1;        ///< first failing position, -1 for none
  int windowsServed = 0;  ///< ReadData calls

private:
  std::string _data;
  int _chunk;
};
