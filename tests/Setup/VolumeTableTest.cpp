// Tests of the volume table: the "BANK" trailer at the end of a module, and the selection.
#include "Setup/Setup/Formats/volumeTable.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/Setup/packedBytes.hpp"
#include "tests/support/recordingFrame.hpp"

namespace
{
// Encodes a value as four bytes, low byte first, going through uint32_t so a negative value gives
// its two's complement bytes; for example 17 becomes 0x11 followed by three zero bytes.
std::string Int32(int32_t value)
{
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[static_cast<size_t>(i)] = static_cast<char>(static_cast<uint32_t>(value) >> (8 * i));
  return bytes;
}

/// The record "name" NUL, count, sizes, then its length N.
std::string Trailer(const std::string &name, std::vector<int32_t> sizes)
{
  std::string record = name + '\0' + Int32(static_cast<int32_t>(sizes.size()));
  for (int32_t size : sizes) record += Int32(size);
  // N counts the name, its NUL, the count and the sizes, but not the length field itself: "BANK"
  // with {100, 50} gives 4 + 1 + 4 + 8 = 17, so the trailer takes 21 bytes in all.
  return record + Int32(static_cast<int32_t>(record.size()));
}

CVolumeTable LoadFrom(const std::string &bytes)
{
  {
    // The inner scope closes the stream, so the bytes are flushed before Load reads the file; each
    // call truncates the same file.
    std::ofstream out("module.exe", std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  CVolumeTable table;
  table.Load("module.exe");
  return table;
}

// Flattens the entries into (start, size) pairs so that whole tables can be compared with one
// EXPECT_EQ.
std::vector<std::pair<uint32_t, uint32_t>> Regions(const CVolumeTable &table)
{
  std::vector<std::pair<uint32_t, uint32_t>> regions;
  for (const VolumeEntry &entry : table.entries) regions.emplace_back(entry.start, entry.size);
  return regions;
}
} // namespace

TEST(VolumeTableTest, TrailerFormats)
{
  typedef std::vector<std::pair<uint32_t, uint32_t>> Regions_;
  const std::string program(1000, 'p');
  struct
  {
    const char *name;
    std::string bytes;
    Regions_ expected;
  } cases[] = {
    // 1000 bytes of program, volume 1 (100 bytes) and volume 2 (50), the record of 17 bytes.
    {"two volumes", program + std::string(150, 'v') + Trailer("BANK", {100, 50}), {{1000, 100}, {1100, 50}}},
    {"no volumes", program + Trailer("BANK", {}), {}},
    {"an empty volume", program + std::string(10, 'v') + Trailer("BANK", {0, 10}), {{1000, 0}, {1000, 10}}},
    {"lower-case name", program + std::string(150, 'v') + Trailer("bank", {100, 50}), {}},
    {"no trailer", program, {}},
    {"a length beyond the file", program + Int32(5000), {}},
    {"shorter than the length field", "ab", {}},
    {"empty file", "", {}},
    {"volumes larger than the module", std::string(10, 'v') + Trailer("BANK", {100}), {}},
    {"a negative size", program + Trailer("BANK", {-1}), {}},
  };
  // A bad or missing trailer never sets loaded to false: in every case it leaves the table empty,
  // and loaded is still expected to be true.
  for (const auto &c : cases)
  {
    CVolumeTable table = LoadFrom(c.bytes);
    EXPECT_TRUE(table.loaded) << c.name;
    EXPECT_EQ(c.expected, Regions(table)) << c.name;
  }
}

TEST(VolumeTableTest, EachVolumeIsLogged)
{
  RecordingFrame frame;
  LoadFrom(std::string(1000, 'p') + std::string(150, 'v') + Trailer("BANK", {100, 50}));
  // Volume names are numbered from 1 with two digits, and each start follows the previous volume's
  // end (1000 + 100 = 1100).
  std::vector<std::string> expected = {"setup01.bin start=1000 size=100", "setup02.bin start=1100 size=50"};
  EXPECT_EQ(expected, frame.Texts());
}

TEST(VolumeTableTest, AMissingModuleLeavesTheTableEmpty)
{
  CVolumeTable table;
  table.Load("no such module.exe");
  EXPECT_TRUE(table.loaded);
  EXPECT_EQ(0, table.entries.Size());
}

TEST(VolumeTableTest, SelectGivesTheRegionOrNothing)
{
  CVolumeTable table = LoadFrom(std::string(1000, 'p') + std::string(150, 'v') + Trailer("BANK", {100, 50}));
  // Volumes are numbered from 1, so 2 is the second region; 0, negative and past-the-end numbers
  // select a start and size of zero.
  table.Select(2);
  EXPECT_EQ(1100u, table.selectedStart);
  EXPECT_EQ(50u, table.selectedSize);
  // The copy worker selects in a copy: the table it was copied from keeps its selection.
  CVolumeTable copy = table;
  copy.Select(1);
  EXPECT_EQ(1000u, copy.selectedStart);
  EXPECT_EQ(1100u, table.selectedStart);
  for (int volume : {0, -1, 3, 127})
  {
    copy.Select(volume);
    EXPECT_EQ(0u, copy.selectedStart) << volume;
    EXPECT_EQ(0u, copy.selectedSize) << volume;
  }
}

TEST(VolumeTableTest, TheRecordWrittenIsTheRecordRead)
{
  AutoArray<int> sizes;
  sizes.Append(7);
  sizes.Append(9);
  BankVolumeIndex index = BankVolumeIndex::Make(sizes);
  std::string bytes = SavedBytes([&](SerializeBinStream &f) { TransferBankVolumeIndex(f, index); });
  // The written record stops before the length field, so it is compared with the first 17 bytes of
  // Trailer; the test appends the length itself.
  EXPECT_EQ(Trailer("BANK", {7, 9}).substr(0, 17), bytes);

  // The 16 bytes of volume data are exactly 7 + 9, with no program before them, so the first
  // region starts at 0.
  CVolumeTable table = LoadFrom(std::string(16, 'v') + bytes + Int32(static_cast<int32_t>(bytes.size())));
  EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{0, 7}, {7, 9}}), Regions(table));
}
