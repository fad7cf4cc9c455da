// GunzipStreamToFile and GunzipMemoryToFile: gzip data decoded into a file.
#include "El/QStream/qGzStream.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "El/QStream/fileFind.hpp"
#include "El/QStream/gzReader.hpp"

namespace
{
// GunzipToFile returns 0 when nothing could be started (the reader's setup failed or the file did
// not open), -1 when a write, the close or the decoding failed, and otherwise the count of decoded
// bytes written.
constexpr int Step = 4096;

int GunzipToFile(DecoderInput &input, const char *fileName)
{
  GzReader reader(input);
  if (reader.Error() == LSUnknownError) return 0; // inflate or its buffer could not be set up
  FILE *file = OpenCFile(fileName, "wb");
  if (!file) return 0;
  char buffer[Step];
  int written = 0;
  bool failed = false;
  for (;;)
  {
    int n = reader.Decode(buffer, Step);
    // Decode answers 0 both at the end of the data and after a failure; reader.Error() after the
    // loop tells the two apart.
    if (n <= 0) break;
    size_t done = std::fwrite(buffer, 1, static_cast<size_t>(n), file);
    written += static_cast<int>(done);
    if (done < static_cast<size_t>(n))
    {
      failed = true;
      break;
    }
  }
  // fclose flushes buffered bytes, so a write failure may first show up here.
  if (std::fclose(file) != 0) failed = true;
  return failed || reader.Error() != LSOK ? -1 : written;
}
}

int GunzipStreamToFile(QIStream &source, const char *fileName)
{
  DecoderStreamInput input(source);
  return GunzipToFile(input, fileName);
}

int GunzipMemoryToFile(const void *data, int size, const char *fileName)
{
  // A null buffer counts as a setup failure: 0, and no file is opened.
  if (!data) return 0;
  DecoderMemoryInput input(data, size);
  return GunzipToFile(input, fileName);
}
