// Fuzz target: a bank read from a memory buffer and from a file through the file server's pages:
// its headers, properties, every entry (stored, LZSS-packed and coded) and its hashes.
#include "El/QStream/bankEncryption.hpp"
#include "El/QStream/bankFormat.hpp"
#include "El/QStream/fileBuffer.hpp"
#include "El/QStream/qFBank.hpp"
#include "El/QStream/qFStreamB.hpp"
#include "Es/Profiler/profiler.hpp"
#include "tests/Bank/bankTestSupport.hpp"
#include "tests/fuzz/fuzzSupport.hpp"

namespace
{
/// Reads every entry whole and in a window, and asks for the bank's hashes.
void Exercise(QFBank &bank)
{
  if (!bank.Load()) return;
  AutoArray<const QFBankEntry *> entries;
  bank.GetEntriesInBankOrder(entries);
  int read = 0;
  for (const QFBankEntry *entry : entries)
  {
    if (++read > 64) break;
    // The bank trusts a registered decoder with the plain size a coded entry claims (up to
    // 2 GB); the test coder is one to one, so larger claims only slow the search down.
    if (entry->packingMethod == BankFormat::MethodEncrypted && entry->unpackedSize > (16u << 20)) continue;
    std::string name = entry->name.Data();
    ReadEntry(bank, name.c_str());
    if (CountedRef<IFileBuffer> window = bank.GetFileBuffer(name.c_str(), 3, 100)) BufferBytes(window);
  }
  ByteArray hash;
  bank.GetStoredHash(hash);
  bank.HashNames(hash);
  bank.HashContent(hash);
  for (int level = 0; level <= 2; ++level) bank.GHash(hash, 2, level);
  AutoArray<QFBankHashRange> ranges;
  bank.GetHashRanges(ranges);
}

/// Switches the timing profiler's counters off: it keeps a capture of each bank hash (up to
/// 100000), so runs would hold memory that the leak check then scans for every time.
bool ProfilerOff()
{
  QFBank unopened;
  ByteArray hash;
  unopened.GHash(hash, 2, 0); // registers the hash counter
  TimingProfiler.EnableCategory("", false);
  return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  InstallQuietFrame();
  static bool ready = (XorCoder::Register(), ProfilerOff());
  (void)ready;
  GPlainFilesOverride = false;
  if (size > FuzzMaxInput) return 0;

  ExactBytes bytes(data, size);
  {
    CountedRef<IFileBuffer> buffer = new FileBufferFromMemory(bytes.Data(), bytes.Size());
    QFBank bank;
    if (bank.OpenBuffer(buffer)) Exercise(bank);
  }
  {
    // Open would add ".bnk" to the name: the file is opened whole by its own name instead.
    static MemoryFile paged("fuzz-bank");
    if (!paged.Write(data, size)) return 0;
    QFBank bank;
    if (bank.OpenPart(paged.Path().c_str(), nullptr, nullptr, 0, 0)) Exercise(bank);
  }
  return 0;
}
