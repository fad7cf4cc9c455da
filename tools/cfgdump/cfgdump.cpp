// cfgdump: reads a configuration file (binarized or text) with ParamFile::Parse and shows it.
//
//   cfgdump FILE             the tree in the text form, on standard output
//   cfgdump --bin FILE OUT   the tree saved binarized to OUT
//   cfgdump --get FILE NAME  GetValueString of the top-level entry NAME, and a line feed
//
// The library's messages go to standard error when the tool fails, or as they come with
// --verbose (allowed anywhere on the command line). Exit status: 0 on success; 1 when the file
// cannot be parsed or OUT cannot be written; 2 for a wrong command line.
#include <cstdio>
#include <cstring>

#include "El/ParamFile/paramFile.hpp"
#include "El/QStream/qOStream.hpp"
#include "tools/common/toolFrame.hpp"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace
{
bool WriteOut(const void *data, size_t size) { return size == 0 || std::fwrite(data, 1, size, stdout) == size; }

int Usage()
{
  std::fprintf(stderr, "usage: cfgdump FILE | cfgdump --bin FILE OUT | cfgdump --get FILE NAME\n");
  return 2;
}
} // namespace

static int Run(int argc, char **argv)
{
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY); // the same bytes as every other build
#endif

  const char *mode = argc > 1 && std::strncmp(argv[1], "--", 2) == 0 ? argv[1] : nullptr;
  if (mode ? argc != 4 || (std::strcmp(mode, "--bin") != 0 && std::strcmp(mode, "--get") != 0) : argc != 2) return Usage();
  const char *name = mode ? argv[2] : argv[1];

  int status = 0;
  {
    ParamFile file;
    if (!file.Parse(name))
    {
      std::fprintf(stderr, "cfgdump: %s: cannot parse\n", name);
      status = 1;
    }
    else if (!mode)
    {
      QOStrStream out;
      file.SaveText(out, 0, "\n");
      QIStreamBufferPos text = out.GetData();
      if (!WriteOut(text.Data(), static_cast<size_t>(text.size))) status = 1;
    }
    else if (std::strcmp(mode, "--bin") == 0)
    {
      if (!file.SaveBin(argv[3]))
      {
        std::fprintf(stderr, "cfgdump: %s: cannot write\n", argv[3]);
        status = 1;
      }
    }
    else
    {
      RString value = file.LookupEntry(argv[3])->GetValueString();
      if (!WriteOut(value.Data(), static_cast<size_t>(value.GetLength())) || !WriteOut("\n", 1)) status = 1;
    }
  }
  if (std::fflush(stdout) != 0) status = 1;
  return status;
}

int main(int argc, char **argv)
{
  ToolFrame &frame = ToolFrame::Install(argc, argv);
  return frame.Exit(Run(argc, argv));
}
