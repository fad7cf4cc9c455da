// Fuzz target: text read line by line (memory line reader and stream lines, short and long
// buffers), and text with a byte-order mark converted from UTF-16 to UTF-8 and read as lines.
#include "El/QStream/memoryLineReader.hpp"
#include "El/QStream/qStream.hpp"
#include "tests/fuzz/fuzzSupport.hpp"

namespace
{
/// Every line of `in` into a buffer of `size` chars.
void ReadLines(QIStream &in, int size)
{
  char line[300];
  for (int i = 0; i < 100000 && !in.Eof() && !in.Fail(); ++i)
    if (!in.ReadLine(line, size)) break;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  InstallQuietFrame();
  if (size > FuzzMaxInput) return 0;
  ExactBytes bytes(data, size);
  for (int lineSize : {0, 1, 16, 300})
  {
    MemoryLineReader reader(bytes.Data(), bytes.Size());
    char line[300];
    for (int i = 0; i < 100000 && !reader.Eof(); ++i)
    {
      bool complete = i % 3 == 2 ? reader.SkipLine() : reader.ReadLine(line, lineSize);
      if (!complete) break;
    }
    QIStrStream in(bytes.Data(), bytes.Size());
    ReadLines(in, lineSize);
  }
  QIStrStream source(bytes.Data(), bytes.Size());
  QIStrStream temp;
  QIStream &text = GetUTF8Stream(source, temp);
  ReadLines(text, 300);
  return 0;
}
