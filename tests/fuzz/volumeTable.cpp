// Fuzz target: the volume table (the "BANK" trailer at the end of a module): read from a file
// as the setup program reads it, each volume chosen, and the record read on its own.
#include <string>

#include "El/QStream/serializeBin.hpp"
#include "Setup/Setup/Formats/volumeTable.hpp"
#include "tests/fuzz/fuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  InstallQuietFrame();
  if (size > FuzzMaxInput) return 0;
  static MemoryFile module("fuzz-volumes");
  if (!module.Write(data, size)) return 0;

  CVolumeTable table;
  table.Load(module.Path().c_str());
  for (int volume = -1; volume <= table.entries.Size() + 1 && volume < 300; ++volume) table.Select(volume);

  ExactBytes bytes(data, size);
  QIStrStream in(bytes.Data(), bytes.Size());
  SerializeBinStream f(&in);
  BankVolumeIndex index;
  TransferBankVolumeIndex(f, index);
  return 0;
}
