// The copy worker's sources: plain files as they are or through zlib or the xz stream, and
// library streams.
#include "Setup/Setup/Copy/copySource.hpp"

#include <algorithm>
#include <climits>
#include <cstring>

#include "El/QStream/qFStream.hpp"
#include "El/QStream/qGzStream.hpp"
#include "El/QStream/qLzmaStream.hpp"
#include "Es/Strings/asciiNoCase.hpp"
#include "Setup/Setup/State/setupObject.hpp"

bool HasExtensionNoCase(const char *path, const char *extension)
{
  return AsciiEqualsNoCase(FileExtensionPart(path), extension);
}

namespace
{
/// The first two bytes of every gzip member (RFC 1952).
const unsigned char GzipMagic[2] = {0x1F, 0x8B};
} // namespace

bool SourceFileReader::Open(const char *path)
{
  Close();
  if (!HasExtensionNoCase(path, ".xz") && !HasExtensionNoCase(path, ".gz"))
  {
    _file = OpenVolumeFile(path);
    if (!_file) return false;
    // A read error here shows again at the first Read.
    _headSize = static_cast<int>(std::fread(_head, 1, sizeof(_head), _file));
    if (_headSize < static_cast<int>(sizeof(_head)) || std::memcmp(_head, GzipMagic, sizeof(GzipMagic)) != 0)
    {
      _kind = KindPlain;
      return true;
    }
    std::fclose(_file);
    _file = nullptr;
  }
  if (!HasExtensionNoCase(path, ".xz"))
  {
    _gzip = OpenGzipSource(path);
    _kind = _gzip ? KindGzip : KindNone;
    return _gzip != nullptr;
  }
  auto file = std::make_unique<QIFStream>();
  file->Open(path);
  // A missing file would read as an empty xz stream: it is a file that cannot be read.
  if (file->Fail()) return false;
  _xz = std::make_unique<QILzmaStream>(file.release());
  _kind = KindXz;
  return true;
}

int SourceFileReader::Read(void *buffer, int size)
{
  switch (_kind)
  {
  case KindPlain:
  {
    auto *bytes = static_cast<unsigned char *>(buffer);
    int given = 0;
    while (given < size && _headGiven < _headSize) bytes[given++] = _head[_headGiven++];
    size_t wanted = static_cast<size_t>(std::max(size - given, 0));
    size_t read = wanted ? std::fread(bytes + given, 1, wanted, _file) : 0;
    if (read < wanted && std::ferror(_file)) return -1;
    return given + static_cast<int>(read);
  }
  case KindGzip:
  {
    int read = gzread(_gzip, buffer, static_cast<unsigned>(size));
    if (read != 0) return read < 0 ? -1 : read;
    // At the end: Z_BUF_ERROR tells that the file ended inside a gzip member.
    int error = Z_OK;
    gzerror(_gzip, &error);
    return error == Z_OK || error == Z_STREAM_END ? 0 : -1;
  }
  case KindXz:
  {
    int read = _xz->Read(buffer, size);
    return read == 0 && _xz->GetError() != LSOK ? -1 : read;
  }
  default: return -1;
  }
}

void SourceFileReader::Close()
{
  if (_file) std::fclose(_file);
  _file = nullptr;
  _headSize = _headGiven = 0;
  if (_gzip) gzclose(_gzip);
  _gzip = nullptr;
  _xz.reset();
  _kind = KindNone;
}

int FileRangeInput::Read(void *buffer, int size)
{
  if (!_placed)
  {
    if (!SeekVolumeFile(_file, _offset)) return -1;
    _placed = true;
  }
  size_t wanted = std::min<size_t>(static_cast<size_t>(std::max(size, 0)), _left);
  if (wanted == 0) return 0;
  size_t read = std::fread(buffer, 1, wanted, _file);
  _left -= static_cast<uint32_t>(read);
  return read == wanted ? static_cast<int>(read) : -1;
}

StreamCopyInput::StreamCopyInput(std::unique_ptr<QIStream> stream, const char *name) : _stream(std::move(stream))
{
  // The decoders own the stream they read.
  if (HasExtensionNoCase(name, ".gz"))
    _stream.reset(new QIGzStream(_stream.release()));
  else if (HasExtensionNoCase(name, ".xz"))
    _stream.reset(new QILzmaStream(_stream.release()));
}

StreamCopyInput::~StreamCopyInput() = default;

int StreamCopyInput::Read(void *buffer, int size)
{
  int read = _stream->Read(buffer, size);
  return read == 0 && _stream->GetError() != LSOK ? -1 : read;
}
