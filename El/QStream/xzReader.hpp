// XzReader: the xz and lzma-alone reader behind QILzmaStream and the copy worker's decoders of
// ".xz" volume entries.
#pragma once

#include <cstdint>
#include <lzma.h>
#include <memory>

#include "El/QStream/decoderInput.hpp"

/// Decodes xz data (several concatenated streams decode whole, as xz itself does) or
/// lzma-alone data with liblzma's automatic decoder. Damaged or truncated data end the data
/// with Error() set (LSBadFile for corrupt data or a failed check, LSStructure for data that
/// end early, LSUnsupportedFormat for data that are not xz or lzma, or whose decoding needs
/// more memory than MemoryLimit); a failing input passes its error on. An empty input reads as
/// empty.
class XzReader
{
public:
  /// Most memory the decoder may take. A header names its dictionary size, so without a limit
  /// a few bytes could ask for gigabytes. The largest standard preset (9, 64 MiB dictionary)
  /// decodes in about 65 MiB; data that need more are refused as unsupported, with a log line
  /// naming the memory needed and this limit.
  static constexpr uint64_t MemoryLimit = 128u << 20;
  /// Bytes of input the reader asks its input for at a time, unless told otherwise.
  static constexpr int DefaultInputStep = 4096;

  /// Sets up the decoder and an input buffer of `inputStep` bytes (more than 0).
  explicit XzReader(DecoderInput &input, int inputStep = DefaultInputStep);
  /// Releases the decoder.
  ~XzReader();
  XzReader(const XzReader &) = delete;
  XzReader &operator=(const XzReader &) = delete;

  /// Decodes up to `count` bytes into `dst`; the count produced, 0 at the end of the data or
  /// after a failure (then Error is not LSOK).
  int Decode(void *dst, int count);
  /// Starts over on the input's next bytes, new xz or lzma data: the state of the data before,
  /// a failure included, is dropped. liblzma keeps the decoder's memory, its dictionary too
  /// when the next data ask for one of the same size.
  void Restart();
  /// Why the data ended early, LSOK when they did not.
  LSError Error() const { return _failure; }

private:
  DecoderInput &_input;
  lzma_stream _lzma;                             ///< decoder state
  std::unique_ptr<unsigned char[]> _inputBuffer; ///< _inputStep bytes of input
  int _inputStep;                                ///< size of the input buffer
  bool _sourceEnded;                             ///< the input had no more bytes
  bool _anyInput;                                ///< the input gave at least one byte
  bool _finished;                                ///< the data ended (cleanly or not)
  LSError _failure;                              ///< why it ended early, LSOK when it did not
};
