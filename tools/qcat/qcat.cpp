// qcat FILE: writes a file to standard output through the stream library, decoding ".gz" and ".xz".
//
// The file is opened with QIFStream and wrapped in QIGzStream when its name ends ".gz", in
// QILzmaStream when it ends ".xz" (letter case ignored), then read in odd-sized pieces.
// Exit status: 0 at a clean end; 1, with the stream's error text on standard error, when the
// stream failed (the library's reports follow it; --verbose shows them as they come); 2 for
// a wrong command line.
#include <cstdio>
#include <cstring>
#include <memory>

#include "El/QStream/qFStream.hpp"
#include "El/QStream/qGzStream.hpp"
#include "El/QStream/qLzmaStream.hpp"
#include "Es/Strings/asciiNoCase.hpp"
#include "tools/common/toolFrame.hpp"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace
{
/// Piece sizes, used in turn: odd, so reads straddle every window and page edge.
constexpr int PieceSizes[] = {4093, 1, 65537, 333, 7};
}

static int Run(int argc, char **argv)
{
  if (argc != 2)
  {
    std::fprintf(stderr, "usage: qcat FILE\n");
    return 2;
  }
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  const char *name = argv[1];
  QIFStream *file = new QIFStream;
  file->Open(name);
  std::unique_ptr<QIStream> in;
  if (AsciiEndsWithNoCase(name, ".gz")) in.reset(new QIGzStream(file));
  else if (AsciiEndsWithNoCase(name, ".xz")) in.reset(new QILzmaStream(file));
  else in.reset(file);

  static char piece[65537];
  for (int i = 0;; i++)
  {
    int size = PieceSizes[i % (sizeof(PieceSizes) / sizeof(PieceSizes[0]))];
    int n = in->Read(piece, size);
    if (n > 0 && std::fwrite(piece, 1, static_cast<size_t>(n), stdout) != static_cast<size_t>(n))
    {
      std::fprintf(stderr, "qcat: %s: write to standard output failed\n", name);
      return 1;
    }
    if (n < size) break;
  }
  if (std::fflush(stdout) != 0)
  {
    std::fprintf(stderr, "qcat: %s: write to standard output failed\n", name);
    return 1;
  }
  if (in->GetError() != LSOK)
  {
    std::fprintf(stderr, "qcat: %s: %s\n", name, LSErrorText(in->GetError()));
    return 1;
  }
  return 0;
}

int main(int argc, char **argv)
{
  ToolFrame &frame = ToolFrame::Install(argc, argv);
  return frame.Exit(Run(argc, argv));
}
