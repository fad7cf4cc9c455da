// Helpers of the stream tests: fixture paths, whole-stream reads, a recording file server.
#pragma once

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "El/QStream/fileServer.hpp"
#include "El/QStream/qStream.hpp"

/// Path of a fixture made by makeFixtures.py.
inline std::string FixturePath(const std::string &name)
{
  return std::string(GS_TEST_BINARY_DIR) + "/fixtures/" + name;
}

/// The bytes of a file ("" when it cannot be read).
inline std::string FileBytes(const std::string &path)
{
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

/// Writes `bytes` to a file in the test's scratch folder and returns its name.
inline std::string WriteScratchFile(const std::string &name, const std::string &bytes)
{
  std::ofstream file(name, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return name;
}

/// Everything left in `in`, read in pieces of `piece` bytes until a read comes back short.
inline std::string ReadAll(QIStream &in, int piece = 1000)
{
  std::string all;
  std::vector<char> buffer(static_cast<size_t>(piece));
  for (;;)
  {
    int n = in.Read(buffer.data(), piece);
    all.append(buffer.data(), static_cast<size_t>(n));
    if (n < piece) return all;
  }
}

/// Bytes of a text of the given size that repeat with a period that is no power of two.
inline std::string PatternBytes(int size, int period = 251)
{
  std::string bytes(static_cast<size_t>(size), '\0');
  for (int i = 0; i < size; i++) bytes[static_cast<size_t>(i)] = static_cast<char>((i % period) * 7 + i / 1000);
  return bytes;
}

/// A file server that records what the streams ask of it and can fail reads; it serves files as
/// the default server does. Installed in GFileServerFunctions while it lives.
class RecordingFileServer : public QIFileServerFunctionsDefault
{
public:
  RecordingFileServer() : _previous(GFileServerFunctions) { GFileServerFunctions = this; }
  ~RecordingFileServer() { GFileServerFunctions = _previous; }

  LSError ReadPage(QIStreamBufferPos &out, FileHandle handle, int position, int size) override
  {
    pageReads.push_back({position, size});
    if (failReads)
    {
      out = QIStreamBufferPos();
      out.start = static_cast<uint32_t>(position);
      return LSDiskError;
    }
    return QIFileServerFunctionsDefault::ReadPage(out, handle, position, size);
  }
  bool RequestRead(CountedRef<IFileRequest> &request, IFileRequestCallback *callback, void *context, int priority,
                   FileHandle handle, int position, int size) override
  {
    requests.push_back({position, size});
    return QIFileServerFunctionsDefault::RequestRead(request, callback, context, priority, handle, position, size);
  }

  struct Range
  {
    int position;
    int size;
    bool operator==(const Range &other) const { return position == other.position && size == other.size; }
  };
  std::vector<Range> pageReads; ///< ReadPage calls
  std::vector<Range> requests;  ///< RequestRead calls
  bool failReads = false;       ///< ReadPage fails with LSDiskError

private:
  QIFileServerFunctions *_previous;
};

inline std::ostream &operator<<(std::ostream &out, const RecordingFileServer::Range &range)
{
  return out << "{" << range.position << ", " << range.size << "}";
}
