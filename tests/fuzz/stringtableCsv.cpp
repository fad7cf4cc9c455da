// Fuzz target: CSV stringtables as the loader reads them (through the preprocessor) and as
// they stand, in a language the header names and in one it may not, then looked up.
#include "El/Stringtable/stringtable.hpp"
#include "tests/fuzz/fuzzSupport.hpp"
#include "tests/fuzz/preprocessing.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  InstallQuietFrame();
  if (size > FuzzMaxInput) return 0;
  ExactBytes bytes(data, size);
  std::string preprocessed = Preprocess(bytes.Data(), bytes.Size(), false);
  for (const char *language : {"English", "Czech"})
  {
    GCurrentLanguage = language;
    for (const std::string &text : {preprocessed, std::string(bytes.Data(), static_cast<size_t>(bytes.Size()))})
    {
      ExactBytes csv(reinterpret_cast<const uint8_t *>(text.data()), text.size());
      QIStrStream in(csv.Data(), csv.Size());
      Stringtable table;
      table.ParseCsv(in);
      const Stringtable::ItemMap &items = table.GetItems();
      for (int b = 0; items.HasBuckets() && b < items.NTables(); ++b)
        for (const StringtableItem &item : items.GetTable(b)) (void)table.Find(item.key);
    }
  }
  return 0;
}
