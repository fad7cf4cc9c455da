// Lzo1xDecompressStream: LZO1X decoding straight from an input stream.
#pragma once

#include "El/QStream/qStream.hpp"

/// Decodes one LZO1X stream (the format of the LZO library's lzo1x compressors) from the
/// input's read position, byte by byte, so the packed length need not be known; the input is
/// left just after the end-of-stream marker.
///
/// `length` is the capacity of `out` on entry and the number of bytes produced on return.
/// Returns LZO_E_OK (0), or the LZO library's error code: LZO_E_OUTPUT_OVERRUN when the data
/// would write past the capacity, LZO_E_LOOKBEHIND_OVERRUN when a match reaches before the
/// start of the output, LZO_E_INPUT_OVERRUN when the input ends before the marker. The checks
/// are those of the library's safe decompressor: nothing is read or written out of bounds.
int Lzo1xDecompressStream(QIStream &in, unsigned char *out, int &length);
