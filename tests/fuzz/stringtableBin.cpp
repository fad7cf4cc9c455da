// Fuzz target: binarized stringtables, read in two languages and looked up.
#include "El/Stringtable/stringtable.hpp"
#include "tests/fuzz/fuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  InstallQuietFrame();
  if (size > FuzzMaxInput) return 0;
  ExactBytes bytes(data, size);
  // Each language gets a fresh stream and table over the same bytes, with GCurrentLanguage set
  // before ParseBinarized runs.
  for (const char *language : {"English", "Czech"})
  {
    GCurrentLanguage = language;
    QIStrStream in(bytes.Data(), bytes.Size());
    Stringtable table;
    table.ParseBinarized(in);
    const Stringtable::ItemMap &items = table.GetItems();
    // Every parsed key is looked up again through Find; a map without buckets is skipped before
    // NTables is read.
    for (int b = 0; items.HasBuckets() && b < items.NTables(); ++b)
      for (const StringtableItem &item : items.GetTable(b)) (void)table.Find(item.key);
  }
  return 0;
}
