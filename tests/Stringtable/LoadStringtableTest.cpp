// LoadStringtable and LoadStringtableFromBank: binarized form first, preprocessed CSV otherwise.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "El/Stringtable/stringtableBinFormat.hpp"
#include "El/PreprocC/preprocC.hpp"
#include "El/Stringtable/stringtableLoad.hpp"
#include "tests/Stringtable/stringtableTestSupport.hpp"
#include "tests/support/bankBytes.hpp"
#include "tests/support/doublingMacros.hpp"
#include "tests/support/recordingFrame.hpp"
#include "tests/support/smallStack.hpp"
#include "tests/support/testFiles.hpp"

namespace
{
/// A binarized table of one language, English, with one key.
std::string Binarized(const std::string &key, const std::string &text)
{
  // Four bytes, lowest first: 1 becomes 01 00 00 00.
  auto i32 = [](int value) {
    std::string bytes;
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>(static_cast<unsigned>(value) >> (8 * i) & 0xFF);
    return bytes;
  };
  // Magic, a language count of 1, then the NUL-terminated language name.
  std::string head = i32(StringtableBin::Magic) + i32(1) + "English" + '\0';
  std::string keys = i32(1) + key + '\0';
  // Where the texts start: after the head, the two four-byte numbers that follow it, and the keys.
  // For key "KEY" that is 16 + 8 + 8 = 32.
  int offset = static_cast<int>(head.size() + 8 + keys.size());
  return head + i32(1) + i32(offset) + keys + i32(1) + text + '\0';
}

/// The dump of table "global", or "(no table)".
std::string GlobalDump()
{
  // "(no table)" tells a table that was never made apart from one that exists but is empty, whose
  // dump is "".
  const Stringtable *table = GStringtableList.FindTable("global");
  return table ? Dump(*table) : "(no table)";
}

using LoadStringtableTest = StringtableGlobalsTest;

// The comment line disappears, the included file's row arrives, and PRODUCT is replaced in
// unquoted text, while the quoted "VERSION" stays as written.
TEST_F(LoadStringtableTest, CsvIsPreprocessed)
{
  WriteFile("main.csv", "// written by hand\n"
                        "LANGUAGE,English,Czech\n"
                        "#include \"more.csv\"\n"
                        "TITLE,PRODUCT Setup,PRODUCT instalace\n"
                        "VER,\"VERSION\",VERSION\n");
  WriteFile("more.csv", "EXTRA,/* hidden */from include,z\n");
  // The define list ends with a pair of nulls.
  const PreprocessorDefine defines[] = {{"PRODUCT", "Game"}, {"VERSION", "1.5"}, {nullptr, nullptr}};
  RecordingFrame frame;
  EXPECT_TRUE(LoadStringtable("global", "main.csv", 0.0f, true, defines));
  EXPECT_EQ(GlobalDump(), "EXTRA=from include\nTITLE=Game Setup\nVER=VERSION\n");
  // A successful load reports nothing.
  EXPECT_TRUE(frame.Texts().empty());
}

TEST_F(LoadStringtableTest, MissingFile)
{
  RecordingFrame frame;
  // A missing file fails quietly and leaves no table, so any key then localizes to the
  // missing-string text.
  EXPECT_FALSE(LoadStringtable("global", "none.csv", 0.0f, true, nullptr));
  EXPECT_TRUE(frame.Texts().empty());
  EXPECT_EQ(GStringtableList.Size(), 0);
  frame.Clear();
  EXPECT_STREQ(LocalizeString("ANY"), "!!! MISSING STRING");
}

TEST_F(LoadStringtableTest, BinarizedBesideCsvIsRead)
{
  WriteFile("both.csv", "LANGUAGE,English\nKEY,from csv\n");
  WriteFile("both.bin", Binarized("KEY", "from bin"));
  // The loader looks for a .bin file under the same name, and if one exists it is read in place of
  // the CSV.
  EXPECT_TRUE(LoadStringtable("global", "both.csv", 0.0f, true, nullptr));
  EXPECT_EQ(GlobalDump(), "KEY=from bin\n");
}

TEST_F(LoadStringtableTest, NameWithoutDotLooksForNoBinarized)
{
  WriteFile("nodot", "LANGUAGE,English\nKEY,from csv\n");
  WriteFile("nodot.bin", Binarized("KEY", "from bin"));
  // Without a dot, no .bin name is formed, so the CSV is read even though "nodot.bin" exists.
  EXPECT_TRUE(LoadStringtable("global", "nodot", 0.0f, true, nullptr));
  EXPECT_EQ(GlobalDump(), "KEY=from csv\n");
}

TEST_F(LoadStringtableTest, DamagedBinarizedDoesNotHideCsv)
{
  WriteFile("damaged.csv", "LANGUAGE,English\nKEY,from csv\n");
  // Three damaged forms: eight bytes, a valid table cut to 30 bytes, and an empty file. Tables are
  // cleared each round so that each load starts fresh.
  for (const std::string &bytes : {std::string("BLMY\x01\x00\x00\x00", 8), Binarized("KEY", "cut").substr(0, 30),
                                   std::string()})
  {
    ClearStringtables();
    WriteFile("damaged.bin", bytes);
    RecordingFrame frame;
    EXPECT_TRUE(LoadStringtable("global", "damaged.csv", 0.0f, true, nullptr));
    EXPECT_EQ(GlobalDump(), "KEY=from csv\n");
    std::vector<std::string> texts = frame.Texts();
    ASSERT_FALSE(texts.empty());
    // The last message names both the file that was rejected and the file read instead.
    EXPECT_EQ(texts.back(), "Stringtable global: damaged.bin cannot be read, reading damaged.csv");
  }
  // Alone, a damaged binarized file loads nothing.
  WriteFile("alone.bin", "BLMY");
  ClearStringtables();
  RecordingFrame frame;
  EXPECT_FALSE(LoadStringtable("global", "alone.csv", 0.0f, true, nullptr));
  // Here a table named "global" is found but holds nothing.
  EXPECT_EQ(GlobalDump(), "");
}

TEST_F(LoadStringtableTest, BinarizedWithoutTheLanguageFallsBackToCsv)
{
  WriteFile("lang.csv", "LANGUAGE,English,Czech\nKEY,en,cs\n");
  WriteFile("lang.bin", Binarized("KEY", "bin english"));
  // The binarized table has only English, so with Czech as the current language the CSV is read
  // instead.
  GCurrentLanguage = "Czech";
  RecordingFrame frame;
  EXPECT_TRUE(LoadStringtable("global", "lang.csv", 0.0f, true, nullptr));
  EXPECT_EQ(GlobalDump(), "KEY=cs\n");
}

TEST_F(LoadStringtableTest, PreprocessorErrorIsReported)
{
  WriteFile("bad.csv", "LANGUAGE,English\n#error stop\n");
  RecordingFrame frame;
  EXPECT_FALSE(LoadStringtable("global", "bad.csv", 0.0f, true, nullptr));
  std::vector<RecordingFrame::Entry> entries = frame.Entries();
  // Exactly two messages: the preprocessor's failure first, then the stringtable's error, and no
  // table is kept.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].operation, "ReportFailure");
  EXPECT_EQ(entries[0].text, "Preprocessor failed on file bad.csv - error 7 (source bad.csv, line 2): unknown directive #error.");
  EXPECT_EQ(entries[1].operation, "ReportError");
  EXPECT_EQ(entries[1].text, "Stringtable bad.csv: preprocessor error");
  EXPECT_EQ(GStringtableList.Size(), 0);
}

TEST_F(LoadStringtableTest, DeeplyNestedMacroCallsAreAPreprocessorError)
{
  // Thousands of nested calls, on a quarter of the smallest stack the programs run with.
  std::string calls;
  // 5000 nested calls go far beyond the 128-level limit; on a stack this small, the load completes
  // only if that limit stops the recursion first, which the ASSERT_TRUE on RunWithStack checks.
  for (int i = 0; i < 5000; ++i) calls += "F(";
  WriteFile("deep.csv", "#define F(x) x\nLANGUAGE,English\nKEY," + calls + "1" + std::string(5000, ')') + "\n");
  RecordingFrame frame;
  bool loaded = true;
  ASSERT_TRUE(RunWithStack(SmallestProgramStack / 4, [&loaded] { loaded = LoadStringtable("global", "deep.csv", 0.0f, true, nullptr); }));
  EXPECT_FALSE(loaded);
  std::vector<RecordingFrame::Entry> entries = frame.Entries();
  ASSERT_EQ(entries.size(), 3u);
  // The depth message comes first, then the preprocessor failure with its error code, then the
  // stringtable error.
  EXPECT_EQ(entries[0].text, "File deep.csv, line 3: macro calls and conditional blocks nested deeper than 128 levels");
  EXPECT_EQ(entries[1].text, "Preprocessor failed on file deep.csv - error 13 (source deep.csv, line 3).");
  EXPECT_EQ(entries[2].text, "Stringtable deep.csv: preprocessor error");
  EXPECT_EQ(GStringtableList.Size(), 0);
}

TEST_F(LoadStringtableTest, DoublingMacrosAreAPreprocessorError)
{
  // Under a KB of text whose expansion would take all memory, or run for minutes writing nothing.
  const struct
  {
    const char *file;
    std::string text;
    int error;
  } cases[] = {
    {"doubling.csv", "LANGUAGE,English\n" + DoublingArguments(30), PreprocOutputTooLarge},
    {"pasting.csv", "LANGUAGE,English\n" + DoublingMacros(39, "", "##"), PreprocExpansionTooLong},
  };
  for (const auto &c : cases)
  {
    WriteFile(c.file, c.text);
    RecordingFrame frame;
    EXPECT_FALSE(LoadStringtable("global", c.file, 0.0f, true, nullptr)) << c.file;
    std::vector<std::string> texts = frame.Texts();
    ASSERT_EQ(texts.size(), 3u) << c.file;
    // Only the start of the message is compared, so any text after the error code may vary.
    EXPECT_EQ(texts[1].find("Preprocessor failed on file " + std::string(c.file) + " - error " + std::to_string(c.error)), 0u)
      << texts[1];
    EXPECT_EQ(texts[2], "Stringtable " + std::string(c.file) + ": preprocessor error");
    EXPECT_EQ(GStringtableList.Size(), 0);
  }
}

TEST_F(LoadStringtableTest, FromBank)
{
  // A bank with two tables: setup.csv includes common.csv from the same bank folder, and other.csv
  // has a .bin beside it.
  std::string bankBytes = BankBytes({{"texts\\setup.csv", "LANGUAGE,English\n#include \"common.csv\"\nA,a\n"},
                                     {"texts\\common.csv", "C,common\n"},
                                     {"texts\\other.csv", "LANGUAGE,English\nB,csv\n"},
                                     {"texts\\other.bin", Binarized("B", "bin")}});
  CountedRef<QFBank> bank = OpenMemoryBank(bankBytes);
  EXPECT_TRUE(LoadStringtableFromBank("global", bank, "texts\\setup.csv", 0.0f, true, nullptr));
  EXPECT_EQ(GlobalDump(), "A=a\nC=common\n");
  // Loading into "global" again replaces the table: the dump then shows only B, taken from the
  // .bin.
  EXPECT_TRUE(LoadStringtableFromBank("global", bank, "texts\\other.csv", 0.0f, true, nullptr));
  EXPECT_EQ(GlobalDump(), "B=bin\n");
  // A name absent from the bank fails.
  EXPECT_FALSE(LoadStringtableFromBank("global", bank, "texts\\none.csv", 0.0f, true, nullptr));
}
} // namespace
