// Tests of the setuppack tool: what it writes is what the setup program's readers take (banks,
// the file list, volumes appended to a module, the CRC list lines).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

#include "El/QStream/qFStreamB.hpp"
#include "El/QStream/serializeBin.hpp"
#include "Setup/Setup/Formats/crc32.hpp"
#include "Setup/Setup/Formats/fileList.hpp"
#include "Setup/Setup/Formats/volumeTable.hpp"

namespace
{
void WriteFile(const std::string &name, const std::string &bytes)
{
  // Truncating replaces whatever an earlier run left under the same name, and binary mode keeps
  // the bytes exactly as given.
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string ReadFile(const std::string &name)
{
  std::ifstream in(name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

/// Runs setuppack with `arguments`; its exit status. Standard output goes to "pack.out".
int SetupPack(const std::string &arguments)
{
  // Standard output goes to pack.out for CrcLines to read, and errors go to pack.err so that the
  // test output stays quiet.
  std::string command = std::string(GS_TOOLS_DIR) + "/setuppack " + arguments + " >pack.out 2>pack.err";
  int status = std::system(command.c_str());
  // std::system gives -1 when no shell could be started; otherwise WEXITSTATUS takes out the
  // tool's own exit code, which is the 0, 1 or 2 that the tests compare.
  return status == -1 ? -1 : WEXITSTATUS(status);
}

/// The bytes of entry `name` of the bank [start, start + size) of `file` (size 0: the whole file).
std::string EntryOf(const char *file, unsigned start, unsigned size, const char *name)
{
  QFBank bank;
  // A failed open and a missing entry each give a distinct text, so a failed comparison shows
  // which of the two went wrong.
  if (!bank.OpenPart(file, nullptr, nullptr, start, size) || !bank.Load()) return "(no bank)";
  QIFStreamB in;
  in.OpenInBank(bank, name);
  if (in.Fail()) return "(no entry)";
  // The entry's size from GetDataSize sizes the buffer, and a single Read then fills it.
  std::string bytes(static_cast<size_t>(in.GetDataSize()), '\0');
  in.Read(&bytes[0], static_cast<int>(bytes.size()));
  return bytes;
}
} // namespace

TEST(SetupPackTest, BanksAppendedToAModule)
{
  std::string text(20000, 'x'), binary;
  // Because 7 shares no factor with 256, i * 7 runs through every byte value, zero and high bytes
  // included, so the stored entry must keep raw binary data.
  for (int i = 0; i < 5000; ++i) binary += static_cast<char>(i * 7);
  WriteFile("text.txt", text);
  WriteFile("binary.bin", binary);
  // Arguments after the bank name come in triples of mode, entry name and source file; "stored"
  // and "packed" are the accepted modes, and WrongUse shows that an unknown mode exits with 2.
  ASSERT_EQ(0, SetupPack("bank one.bnk stored 'Data\\Binary.bin' binary.bin packed 'data\\text.txt' text.txt"));
  ASSERT_EQ(0, SetupPack("bank two.bnk stored readme.txt text.txt"));
  WriteFile("module.dll", std::string(3000, 'm'));
  ASSERT_EQ(0, SetupPack("append module.dll one.bnk two.bnk"));

  CVolumeTable volumes;
  volumes.Load("module.dll");
  ASSERT_EQ(2, volumes.entries.Size());
  // The first volume starts right after the module's own 3000 bytes, and each size matches the
  // bank file it came from.
  EXPECT_EQ(3000u, volumes.entries[0].start);
  EXPECT_EQ(ReadFile("one.bnk").size(), volumes.entries[0].size);
  EXPECT_EQ(ReadFile("two.bnk").size(), volumes.entries[1].size);
  // Select numbers volumes from 1: Select(1) picks entries[0], the bank that holds one.bnk's
  // entries, and sets selectedStart and selectedSize.
  volumes.Select(1);
  // The entry added as 'Data\\Binary.bin' is found under data\\binary.bin, so the lookup does not
  // depend on the case of the name.
  EXPECT_TRUE(binary == EntryOf("module.dll", volumes.selectedStart, volumes.selectedSize, "data\\binary.bin"));
  EXPECT_TRUE(text == EntryOf("module.dll", volumes.selectedStart, volumes.selectedSize, "data\\text.txt"));
  volumes.Select(2);
  EXPECT_TRUE(text == EntryOf("module.dll", volumes.selectedStart, volumes.selectedSize, "readme.txt"));
  // A size of 0 opens the whole file, so the same entry also reads back from the bank file on its
  // own.
  EXPECT_TRUE(text == EntryOf("two.bnk", 0, 0, "readme.txt"));
}

TEST(SetupPackTest, FileList)
{
  // Arguments come in triples of name, volume and value; volume 255 is accepted, 256 is refused
  // (see WrongUse), and the value may be negative.
  ASSERT_EQ(0, SetupPack("filelist list.bin 'Data\\A.bin' 1 7 readme.txt 255 0 license.txt 0 -3"));
  std::string bytes = ReadFile("list.bin");
  QIStrStream in(bytes.data(), static_cast<int>(bytes.size()));
  SerializeBinStream f(&in);
  AutoArray<FileListEntry> list;
  f.TransferArray(list);
  ASSERT_EQ(3, list.Size());
  EXPECT_STREQ("Data\\A.bin", list[0].name);
  EXPECT_EQ(1, list[0].volume);
  EXPECT_EQ(7, list[0].value);
  EXPECT_EQ(255, list[1].volume);
  EXPECT_EQ(0, list[2].volume);
  EXPECT_EQ(-3, list[2].value);
}

TEST(SetupPackTest, CrcLines)
{
  WriteFile("digits.txt", "123456789");
  WriteFile("empty.txt", "");
  ASSERT_EQ(0, SetupPack("crc 'data\\digits.txt' digits.txt empty.txt empty.txt"));
  // Each name/file pair gives one line of the name, a space and eight uppercase hex digits; an
  // empty file gives 00000000.
  EXPECT_EQ("data\\digits.txt FC891918\nempty.txt 00000000\n", ReadFile("pack.out"));
}

TEST(SetupPackTest, WrongUse)
{
  // Usage mistakes (no arguments, an unknown mode, a volume above 255, a pair with no file) exit
  // with 2; an input file that cannot be read exits with 1.
  EXPECT_EQ(2, SetupPack(""));
  EXPECT_EQ(2, SetupPack("bank out.bnk squeezed a.txt a.txt"));
  EXPECT_EQ(2, SetupPack("filelist out.bin a.txt 256 0"));
  EXPECT_EQ(2, SetupPack("crc a.txt"));
  EXPECT_EQ(1, SetupPack("bank out.bnk stored a.txt missing.txt"));
  EXPECT_EQ(1, SetupPack("append module.dll missing.bnk"));
}
