// DecoderInput: where the gzip and xz readers take their packed bytes from.
#pragma once

#include <algorithm>
#include <cstring>

#include "El/QStream/lsError.hpp"
#include "El/QStream/qStream.hpp"

/// The packed bytes of a reader (GzReader, XzReader).
class DecoderInput
{
public:
  /// Up to `count` bytes into `dst`; the count delivered, 0 at the end of the input.
  virtual int ReadInput(void *dst, int count) = 0;
  /// An error of the input (LSOK when none); checked after every read.
  virtual LSError InputError() const { return LSOK; }

protected:
  ~DecoderInput() = default;
};

/// A stream as a reader's input (not owned); its error is the input's error.
class DecoderStreamInput final : public DecoderInput
{
public:
  explicit DecoderStreamInput(QIStream &source) : _source(source) {}
  int ReadInput(void *dst, int count) override { return _source.Read(dst, count); }
  LSError InputError() const override { return _source.GetError(); }

private:
  QIStream &_source;
};

/// A memory block as a reader's input: each read copies what is asked (or what is left).
class DecoderMemoryInput final : public DecoderInput
{
public:
  DecoderMemoryInput(const void *data, int size) { Reset(data, size); }
  /// Makes the `size` bytes at `data` the input, from their start.
  void Reset(const void *data, int size)
  {
    _data = static_cast<const char *>(data);
    _size = size;
    _position = 0;
  }
  int ReadInput(void *dst, int count) override
  {
    int n = std::max(std::min(count, _size - _position), 0);
    std::memcpy(dst, _data + _position, static_cast<size_t>(n));
    _position += n;
    return n;
  }

private:
  const char *_data; ///< not owned
  int _size;
  int _position; ///< bytes read so far
};
