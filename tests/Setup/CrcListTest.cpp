// Tests of the CRC list "setup.crc": reading it and finding the CRC of a source.
#include "Setup/Setup/Formats/crcList.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "El/Stringtable/stringtableLoad.hpp"
#include "Setup/Setup/Package/installerData.hpp"
#include "tests/Setup/scriptTestSupport.hpp"
#include "tools/bankwriter/bankWriter.hpp"

namespace
{
class CrcListTest : public ScriptFixture
{
protected:
  void SetUp() override
  {
    GCurrentLanguage = "English";
    std::ofstream("crc.csv") << "LANGUAGE,English\nSETUP_STR_ERR_FILE_READ,Cannot read %1.\n";
    ASSERT_TRUE(LoadStringtable("global", "crc.csv", 0.0f, true, nullptr));
    ScratchFolder("crc", "temp/Application - Installer");
    std::filesystem::create_directories("crc/setup");
    platform.tempFolder = L"crc\\temp\\";
    setup._setupFolder = L"crc\\setup\\";
  }
};
} // namespace

TEST_F(CrcListTest, LinesOfTheList)
{
  // The file is opened in binary mode so the first line keeps its CRLF ending. The CRC is hex with
  // or without "0x", and any text after it is ignored. The last line has no newline. The line
  // without a blank yields nothing, so the duplicate "Data\\Big.pak 1" becomes index 2 and
  // "last.txt" index 3.
  std::ofstream("crc/setup/setup.crc", std::ios::binary) << "Data\\Big.pak 0BadF00d\r\n"
                                                           << "no-blank-line\n"
                                                           << "game.exe 0x1234 trailing\n"
                                                           << "Data\\Big.pak 1\n"
                                                           << "last.txt ffffffff";
  setup.LoadCrcList();
  ASSERT_EQ(4, setup._crcList.GetSize()) << "the line without a blank is skipped; duplicates stay";
  EXPECT_EQ(L"Data\\Big.pak", setup._crcList[0]->name);
  EXPECT_EQ(0x0BADF00Du, setup._crcList[0]->crc);
  EXPECT_EQ(0x1234u, setup._crcList[1]->crc);
  EXPECT_EQ(0xFFFFFFFFu, setup._crcList[3]->crc);

  uint32_t crc = 0;
  // The lookup compares names without case and without a trailing ".gz" or ".xz". It returns the
  // earliest match, here index 0 with 0x0BADF00D, not index 2 with 1.
  EXPECT_TRUE(setup.FindFileCrc(L"data\\big.pak.GZ", crc)) << "the first entry, ignoring case and .gz";
  EXPECT_EQ(0x0BADF00Du, crc);
  EXPECT_TRUE(setup.FindFileCrc(L"GAME.EXE.xz", crc));
  EXPECT_EQ(0x1234u, crc);
  EXPECT_FALSE(setup.FindFileCrc(L"missing.txt", crc));
}

TEST_F(CrcListTest, TheInstallerFolderComesFirst)
{
  std::ofstream("crc/setup/setup.crc") << "a.txt 1\n";
  // The expected CRC of 2 shows that the list in the temporary installer folder is used ahead of
  // the one in the setup folder. Its "a.txt.xz" still matches the plain query.
  std::ofstream("crc/temp/Application - Installer/setup.crc") << "a.txt.xz 2\n";
  setup.LoadCrcList();
  uint32_t crc = 0;
  ASSERT_TRUE(setup.FindFileCrc(L"a.txt", crc)) << "an entry with .xz is found for the name without";
  EXPECT_EQ(2u, crc);
}

TEST_F(CrcListTest, EntriesAppendedAfterALookupAreFound)
{
  uint32_t crc = 0;
  EXPECT_FALSE(setup.FindFileCrc(L"a.txt", crc));
  // Entries are added directly with a raw char pointer and a length, after a failed lookup. This
  // checks that a lookup does not freeze the set of names it can find.
  for (auto entry : {std::make_pair(std::string("Sub\\A.TXT.gz"), 5u), std::make_pair(std::string("sub\\a.txt"), 6u)})
    setup._crcList.Add(entry.first.data(), entry.first.size(), entry.second);
  ASSERT_TRUE(setup.FindFileCrc(L"sub\\a.txt.xz", crc));
  EXPECT_EQ(5u, crc) << "the first of the two";
  // "a.txt" misses "sub\\a.txt", so the folder part of an entry's name takes part in the match.
  EXPECT_FALSE(setup.FindFileCrc(L"a.txt", crc));
}

TEST_F(CrcListTest, LargeListWithEveryNameTwice)
{
  // Enough names for the index to grow many times; each comes again later in another case
  // and packed, and the first of the two keeps its CRC.
  constexpr int Count = 100000;
  std::ofstream list("crc/setup/setup.crc", std::ios::binary);
  // Pass 0 writes lower-case plain names with CRC i*2. Pass 1 writes upper-case ".gz" names with
  // CRC i*2+1. For i=5 that gives "data\\file5.bin a" and then "DATA\\FILE5.bin.gz b". The query
  // for 5 ends in ".BIN.xz" and must still return 10 from the earlier line.
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < Count; ++i)
      list << (pass ? "DATA\\FILE" : "data\\file") << i << (pass ? ".bin.gz " : ".bin ") << std::hex << i * 2 + pass
           << std::dec << "\n";
  list.close();
  setup.LoadCrcList();
  ASSERT_EQ(2 * Count, setup._crcList.GetSize());
  for (int i = 0; i < Count; ++i)
  {
    uint32_t crc = 0;
    std::wstring name = L"Data\\File" + std::to_wstring(i) + (i % 2 ? L".BIN.xz" : L".bin");
    ASSERT_TRUE(setup.FindFileCrc(name.c_str(), crc)) << i;
    ASSERT_EQ(static_cast<uint32_t>(i * 2), crc) << i;
  }
  uint32_t crc = 0;
  // Names run from 0 to 99999, so 100000 lies just past the end and must miss.
  EXPECT_FALSE(setup.FindFileCrc(L"data\\file100000.bin", crc));
}

TEST_F(CrcListTest, NoListNoEntries)
{
  setup.LoadCrcList();
  EXPECT_EQ(0, setup._crcList.GetSize());
}

TEST_F(CrcListTest, APackagedListThatCannotBeReadFailsInsteadOfSkippingTheCheck)
{
  struct Case
  {
    const char *name;
    bool packaged;            ///< the installer's data bank holds "setup.crc"
    const wchar_t *temp;      ///< the temporary folder
    bool blocked;             ///< a file stands where the installer folder would be unpacked
    bool loaded;              ///< LoadCrcList's answer
    const wchar_t *boxedPath; ///< the path the read-error box names; null: no box
    int entries;              ///< entries of the list afterwards
  } cases[] = {
    {"packaged and unpacked", true, L"crc\\temp\\", false, true, nullptr, 1},
    {"packaged, no temporary folder", true, L"", false, false, L"setup.crc", 0},
    {"packaged, not unpacked", true, L"crc\\blocked\\", true, false,
      L"crc\\blocked\\Application - Installer\\setup.crc", 0},
    {"not packaged, no temporary folder", false, L"", false, true, nullptr, 2},
    {"not packaged, not unpacked", false, L"crc\\blocked\\", true, true, nullptr, 2},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    // Each case builds its own fake platform and setup object, so message boxes and the stored
    // result do not carry over between cases.
    FakeSetupPlatform fake;
    CSetupObject object{fake};
    object._setupFolder = L"crc\\setup\\";
    std::ofstream("crc/setup/setup.crc") << "b.txt 2\nc.txt 3\n";
    BankWriter bank;
    bank.Stored("readme.txt", "r");
    if (c.packaged) bank.Stored("setup.crc", "a.txt 1\n");
    fake.resources[ThirdPartyDataResource] = bank.Build();
    fake.tempFolder = c.temp;
    std::filesystem::remove_all("crc/blocked");
    if (c.blocked)
    {
      std::filesystem::create_directories("crc/blocked");
      // A plain file with the installer folder's name stands in the way of unpacking into that
      // folder.
      std::ofstream("crc/blocked/Application - Installer") << "a file, not a folder";
    }

    // A list inside the data bank that cannot be unpacked makes LoadCrcList return false with no
    // entries. Without one in the bank, the setup folder's two-line list is read. When unpacking
    // works, only the bank's single entry is loaded.
    EXPECT_EQ(c.loaded, object.LoadCrcList());
    EXPECT_EQ(c.entries, object._crcList.GetSize());
    if (c.boxedPath)
    {
      ASSERT_EQ(1u, fake.boxes.size());
      // "%1" from the stringtable written in SetUp is replaced by the path. With an empty
      // temporary folder that path is the bare "setup.crc".
      EXPECT_EQ(CStringW(L"Cannot read ") + c.boxedPath + L".", fake.boxes[0].text);
      EXPECT_EQ(ResultError, object._result) << "a file, not an internal error";
    }
    else
      EXPECT_TRUE(fake.boxes.empty());
  }
}

TEST_F(CrcListTest, StripCompressionSuffix)
{
  struct Case
  {
    const wchar_t *text, *expected;
  } cases[] = {
    {L"a.txt.gz", L"a.txt"}, {L"a.txt.XZ", L"a.txt"}, {L"a.tgz", L"a.tgz"}, {L"a.gz.txt", L"a.gz.txt"}, {L".gz", L""}, {L"gz", L"gz"},
  };
  // Only a final ".gz" or ".xz", in any case, is removed. "a.tgz", "a.gz.txt" and "gz" stay as
  // they are, while ".gz" becomes empty.
  for (const Case &c : cases) EXPECT_EQ(c.expected, StripCompressionSuffix(c.text)) << c.text;
}
