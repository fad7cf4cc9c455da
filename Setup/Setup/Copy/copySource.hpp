// What the copy worker reads from: plain source files (read as they are, through zlib's gzip
// reader when they hold gzip, or the xz stream for ".xz"), and streams over bank entries and
// resources (".gz" and ".xz" decoded).
#pragma once

#include <cstdint>
#include <memory>

#include "Setup/Setup/Copy/copyFiles.hpp"

class QIStream;

/// A source the copy worker reads block by block.
class ICopyInput
{
public:
  virtual ~ICopyInput() = default;
  /// Up to `size` bytes into `buffer`: the count read, 0 at the end of the data, -1 when the
  /// data cannot be read or are damaged (after the good bytes before the damage).
  virtual int Read(void *buffer, int size) = 0;
};

/// A plain source file. Gzip content is unpacked whatever the name (zlib's gzip file reader),
/// other content is copied as it is, and a file ending in ".xz" (any case) is read through the
/// xz stream over the file. A file of another name is opened directly and read in the caller's
/// blocks; only when its first two bytes are gzip's is it opened again through zlib, whose
/// reader would otherwise pass every file through its own buffers.
class SourceFileReader : public ICopyInput
{
public:
  SourceFileReader() = default;
  ~SourceFileReader() override { Close(); }
  SourceFileReader(const SourceFileReader &) = delete;
  SourceFileReader &operator=(const SourceFileReader &) = delete;

  /// Opens the file at the narrow path (UTF-8); false when it cannot be opened, an
  /// ".xz" file included.
  bool Open(const char *path);
  int Read(void *buffer, int size) override;
  /// Closes the file (the xz stream owns the file stream it reads and closes it once).
  void Close();

private:
  /// How the file is read: none, as it is, zlib's gzip reader, or the xz stream.
  enum Kind
  {
    KindNone,
    KindPlain,
    KindGzip,
    KindXz
  };

  Kind _kind = KindNone;
  FILE *_file = nullptr;              ///< kind plain: the file, without a buffer of the C runtime
  unsigned char _head[2] = {};        ///< kind plain: its first bytes, read to tell gzip content
  int _headSize = 0;                  ///< kind plain: the bytes in _head
  int _headGiven = 0;                 ///< kind plain: the bytes of _head given to the caller
  gzFile _gzip = nullptr;             ///< kind gzip
  std::unique_ptr<QIStream> _xz;      ///< kind xz: the xz stream, owning the file stream
};

/// A stream of the library (a bank entry, a resource) as a copy input; it owns the stream.
class StreamCopyInput : public ICopyInput
{
public:
  /// Reads `stream` (not null), decoded by the gzip or xz stream when `name` ends in ".gz" or
  /// ".xz" (any case).
  StreamCopyInput(std::unique_ptr<QIStream> stream, const char *name);
  ~StreamCopyInput() override;
  int Read(void *buffer, int size) override;

private:
  std::unique_ptr<QIStream> _stream; ///< the stream read, with its decoder
};

/// `size` bytes at `offset` of an open file (not owned), read in the caller's blocks: a stored
/// bank entry straight from its volume.
class FileRangeInput : public ICopyInput
{
public:
  FileRangeInput(FILE *file, uint64_t offset, uint32_t size) : _file(file), _offset(offset), _left(size) {}
  /// The range's next bytes; -1 when the file cannot be read or ends inside the range.
  int Read(void *buffer, int size) override;

private:
  FILE *_file;            ///< the volume's file
  uint64_t _offset;       ///< where the range starts in the file
  uint32_t _left;         ///< bytes of the range not read yet
  bool _placed = false;   ///< the file was moved to the range's start
};

/// True when the file-name part of the narrow `path` ends in `extension` (".gz"), any case.
bool HasExtensionNoCase(const char *path, const char *extension);
