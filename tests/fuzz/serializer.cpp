// Fuzz target: binary serialization: every kind of record, counted arrays and compressed blocks
// (LZSS and LZO) read from the input in one fixed order until the data end or fail.
#include <vector>

#include "El/QStream/serializeBin.hpp"
#include "tests/fuzz/fuzzSupport.hpp"

namespace
{
struct Item
{
  int number = 0;
  RString text;
  void SerializeBin(SerializeBinStream &f)
  {
    f.TransferInt(number);
    f.TransferString(text);
  }
};

void ReadRecords(SerializeBinStream &f)
{
  for (int round = 0; round < 8 && f.GetError() == 0 && !f.GetLoadStream()->Eof(); ++round)
  {
    f.TransferVersion(1, 100);
    unsigned char byte = 0;
    f.TransferByte(byte);
    int number = 0;
    f.TransferInt(number);
    RString text;
    f.TransferString(text);
    RStringBanked banked;
    f.TransferStringBanked(banked);
    AutoArray<int> numbers;
    f.TransferIntArray(numbers);
    AutoArray<RString> texts;
    f.TransferStringArray(texts);
    AutoArray<Item> items;
    f.TransferArray(items);
    // A block's size comes from the data, bounded as a caller's buffer would be.
    int blockSize = byte * 64;
    std::vector<char> block(static_cast<size_t>(blockSize) + 1);
    f.TransferBlock(block.data(), blockSize, (byte & 1) != 0);
  }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  InstallQuietFrame();
  if (size > FuzzMaxInput) return 0;
  ExactBytes bytes(data, size);
  for (bool lzo : {false, true})
  {
    QIStrStream in(bytes.Data(), bytes.Size());
    SerializeBinStream f(&in);
    f.SetUseLzo(lzo);
    ReadRecords(f);
  }
  return 0;
}
