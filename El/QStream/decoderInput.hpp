// DecoderInput: where the gzip and xz readers take their packed bytes from.
#pragma once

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
class DecoderStreamInput : public DecoderInput
{
public:
  explicit DecoderStreamInput(QIStream &source) : _source(source) {}
  int ReadInput(void *dst, int count) override { return _source.Read(dst, count); }
  LSError InputError() const override { return _source.GetError(); }

private:
  QIStream &_source;
};
