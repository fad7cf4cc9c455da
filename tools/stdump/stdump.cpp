// stdump FILE LANGUAGE: loads FILE as a stringtable in LANGUAGE and prints its pairs.
//
// FILE is loaded as LoadStringtable loads it (a binarized form beside it first, else the CSV
// through the preprocessor) with LANGUAGE as the current language. Each key is printed as one
// "KEY=text" line, sorted by key (bytes as unsigned values: the table's own order changes from
// run to run); texts are written byte for byte.
// Exit status: 0 when keys were loaded; 1 when nothing was loaded (the loader's messages on
// standard error; with --verbose they are shown in any case);
// 2 for a wrong command line.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "El/Stringtable/stringtableLoad.hpp"
#include "tools/common/toolFrame.hpp"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

static int Run(int argc, char **argv)
{
  if (argc != 3)
  {
    std::fprintf(stderr, "usage: stdump FILE LANGUAGE\n");
    return 2;
  }
  GCurrentLanguage = argv[2];
  LoadStringtable("global", argv[1], 0.0f, true, nullptr);
  const Stringtable *table = GStringtableList.FindTable("global");
  if (!table || table->GetItems().NItems() == 0) return 1;
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  const Stringtable::ItemMap &items = table->GetItems();
  std::vector<const StringtableItem *> sorted;
  for (int b = 0; b < items.NTables(); ++b)
    for (const StringtableItem &item : items.GetTable(b)) sorted.push_back(&item);
  std::sort(sorted.begin(), sorted.end(), [](const StringtableItem *a, const StringtableItem *b) {
    return std::strcmp(a->key.Data(), b->key.Data()) < 0;
  });
  for (const StringtableItem *item : sorted) std::printf("%s=%s\n", item->key.Data(), item->text.Data());
  return 0;
}

int main(int argc, char **argv)
{
  ToolFrame &frame = ToolFrame::Install(argc, argv);
  return frame.Exit(Run(argc, argv));
}
