// QIPreprocessedStream: re-serves a stream in windows that end at line feeds, counting lines for messages.
#pragma once

#include <memory>

#include "El/QStream/qStream.hpp"

/// Wraps another stream (which it owns) so that every window it hands out ends right after a
/// line feed; the line number of the read position is then known for messages. Sequential
/// reading only: a window asked for anywhere but at the end of the current one is empty.
class QIPreprocessedStream : public QIStream
{
public:
  /// Takes ownership of `source` and goes on from its read position.
  explicit QIPreprocessedStream(QIStream *source);
  /// Deletes the source.
  ~QIPreprocessedStream() override;

  void ReadData(QIStreamBufferPos &out, const QIStreamBufferPos &current, int position) override;
  /// Forwards to the source (true without one).
  bool RequestData(IFileRequestCallback *callback, void *context, int priority, int position, int size) override;
  /// The source's size (0 without one).
  int GetDataSize() const override { return _source ? _source->GetDataSize() : 0; }
  /// Reports "Not tested" and returns a stream over the source's clone in the same state.
  QIStream *Clone() const override;
  /// The file name and the line of the read position; the count stays at INT_MAX once there.
  void GetSourcePosition(RString &file, int &line) const override;
  /// Sets them (a line marker of the preprocessor).
  void SetSourcePosition(const RString &file, int line) override;

private:
  std::unique_ptr<QIStream> _source; ///< the wrapped stream (owned)
  QIStreamBufferPos _sourceWindow;   ///< the last window taken from the source
  RString _file;                     ///< file name for messages
  int _line;                         ///< line of the read position, from 1
  bool _endedAtLineFeed;             ///< the last window handed out ended with a line feed
};
