// GzReader: the gzip member reader behind QIGzStream, the gunzip-to-file routines and the copy
// worker's decoders of ".gz" volume entries.
#pragma once

#include <zlib.h>

#include "El/QStream/decoderInput.hpp"

/// Reads gzip data (RFC 1952): members of raw deflate data, each with a header and a trailer
/// holding the CRC-32 and the size, one after the other; their contents form one stream. Input
/// that does not start with a gzip member is passed through unchanged; bytes after a complete
/// member that do not start another one are ignored, as zlib's own reader does.
///
/// Damaged data (a bad header, corrupt deflate data, a CRC mismatch, a member that ends early)
/// ends the data with Error() set, never as a normal end.
class GzReader
{
public:
  /// Bytes of input the reader asks its input for at a time, unless told otherwise.
  static constexpr int DefaultInputStep = 4096;

  /// Sets up inflate and an input buffer of `inputStep` bytes (more than 0), and reads the
  /// first member header.
  explicit GzReader(DecoderInput &input, int inputStep = DefaultInputStep);
  ~GzReader();
  GzReader(const GzReader &) = delete;
  GzReader &operator=(const GzReader &) = delete;

  /// Decodes up to `count` bytes into `dst`; the count produced, 0 at the end of the data or
  /// after a failure (then Error is not LSOK).
  int Decode(void *dst, int count);
  /// Starts over on the input's next bytes, new gzip data (or data passed through): the state
  /// of the data before, a failure included, is dropped; inflate's memory and the input buffer
  /// are kept. Reads the first member header. A reader whose setup failed stays failed.
  void Restart();
  /// Why the data ended early: LSBadFile (CRC or corrupt data), LSStructure (a header or member
  /// that ends early, bad header flags), LSUnsupportedFormat (a packing method other than
  /// deflate), the input's own error, or LSUnknownError when inflate could not be set up.
  LSError Error() const { return _error; }

private:
  /// The reader's state: 0 running, 1 end of the data, -1 input error, -3 bad data (zlib's
  /// Z_OK, Z_STREAM_END, Z_ERRNO and Z_DATA_ERROR).
  enum Result
  {
    Running = Z_OK,
    Ended = Z_STREAM_END,
    InputFailed = Z_ERRNO,
    BadData = Z_DATA_ERROR,
  };

  void Refill();
  /// The next input byte, or -1 at the end of the input.
  int GetByte();
  /// Reads a member header; `first` tells whether it is the start of the input.
  void ReadHeader(bool first);
  /// Reads and checks a member trailer; false (and the failure recorded) when it is bad.
  bool ReadTrailer();
  void Failed(Result result, LSError error);

  DecoderInput &_input;
  z_stream _zstream;            ///< inflate state, raw deflate (window bits -15)
  unsigned char *_inputBuffer;  ///< _inputStep bytes of input (malloc), null when setup failed
  int _inputStep;               ///< size of the input buffer
  bool _inflateReady;           ///< inflateInit2 succeeded
  Result _result;               ///< see Result
  bool _sourceEnded;            ///< the input had no more bytes
  bool _transparent;            ///< the input is not gzip and is passed through
  uLong _crc;                   ///< CRC-32 of the current member's decoded bytes
  LSError _error;               ///< why the data ended early, LSOK when it did not
};
