// QIDecodedStream: the base of input streams that decode another stream on the fly (gzip, xz).
#pragma once

#include <memory>

#include "El/QStream/qStream.hpp"

/// An input stream that decodes the data of a source stream, which it owns, into windows of at
/// most 64 KB, each a fresh buffer of the decoded size. When decoding fails, the good bytes
/// before the failure are read first; then `fail` and the decoder's error show.
/// Sequential reading only: GetDataSize is 0, so every Seek goes to 0, and the decoder never
/// rewinds.
class QIDecodedStream : public QIStream
{
public:
  /// Largest window one ReadData decodes.
  static constexpr int MaxWindow = 65536;

  /// Deletes the source.
  ~QIDecodedStream() override;

  /// Decodes up to MaxWindow bytes: the window at `position` (which is not used for decoding:
  /// the data go on where the last window ended).
  void ReadData(QIStreamBufferPos &out, const QIStreamBufferPos &current, int position) override;
  bool RequestData(IFileRequestCallback *callback, void *context, int priority, int position, int size) override
  {
    return true;
  }
  int GetDataSize() const override { return 0; }

protected:
  /// Takes ownership of `source` (not null); the packed data begin at its read position.
  explicit QIDecodedStream(QIStream *source);

  /// Decodes up to `count` bytes into `dst`; the count produced, 0 at the end of the data or
  /// after a failure.
  virtual int Decode(char *dst, int count) = 0;
  /// Why decoding stopped early, LSOK when it did not.
  virtual LSError DecodeError() const = 0;

  /// A clone of the source, positioned where the packed data began (for Clone).
  QIStream *CloneSourceAtStart() const;
  /// Brings a clone that decodes afresh to this stream's read position; returns it.
  QIStream *CatchUp(QIDecodedStream *copy) const;

  std::unique_ptr<QIStream> _source; ///< the packed data (owned)

private:
  int _sourceStart;                 ///< where the packed data began in the source
  std::unique_ptr<char[]> _scratch; ///< one window of decoded bytes
};
