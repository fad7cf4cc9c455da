// FileBufferLzss: an LZSS-packed block served as a stream of plain bytes, decoded as it is read.
#pragma once

#include <memory>

#include "El/QStream/fileBuffer.hpp"
#include "El/QStream/qStreamDataSource.hpp"

class LzssDecoder;

/// The plain bytes of LZSS-packed data (SSCompress), decoded forward one window of at most
/// MaxWindow bytes at a time. Reading costs the decoder's 4096-byte look-behind window and
/// the windows the readers hold, whatever the plain size: the plain bytes never lie in memory
/// as a whole (GetData is null). A read behind the current window starts decoding again from
/// the beginning, so readers that jump back pay for it; sequential reads decode every byte once.
///
/// Damage shows when the damaged part is reached: the read that meets it (at the latest the
/// one of the last window, which checks the checksum) gets no bytes and LSBadFile, and so
/// does every read after it. The failure is reported once through the frame: the decoder's
/// text, then "Error decoding %s from %s" with the names given at construction.
class FileBufferLzss : public IFileBuffer
{
public:
  /// Decodes `plainSize` bytes from `packed` (coded data and checksum). `name` and `from`
  /// name the data in the report of a failure.
  FileBufferLzss(IFileBuffer *packed, int plainSize, const RString &name, const RString &from);
  ~FileBufferLzss() override;

  bool IsError() const override { return false; }
  /// Null: the plain bytes are never in memory as a whole.
  const char *GetData() const override { return nullptr; }
  int GetSize() const override { return _plainSize; }
  /// The decoded window that holds `position`; an empty window at or past the end.
  LSError ReadBuffer(QIStreamBufferPos &out, CountedRef<IFileRequest> &request, int position) override;

private:
  /// Starts decoding again from the first plain byte.
  void Restart();
  /// Decodes the window after the current one; false (reported, error set) on a failure.
  bool DecodeNextWindow();

  CountedRef<IFileBuffer> _packedBuffer;  ///< the coded data
  QIStreamDataSource _packed;             ///< reads them for the decoder
  std::unique_ptr<LzssDecoder> _decoder;  ///< decoder state after the current window
  QIStreamBufferPos _window;              ///< the last decoded window
  int _plainSize;                         ///< plain bytes in all
  RString _name;                          ///< what the data are, for the report
  RString _from;                          ///< where they come from, for the report
  LSError _error;                         ///< LSBadFile once decoding failed, else LSOK
};
