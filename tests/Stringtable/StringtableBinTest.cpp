// The binarized stringtable: files written byte by byte, good and damaged.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "El/Stringtable/stringtable.hpp"
#include "El/Stringtable/stringtableBinFormat.hpp"
#include "tests/Stringtable/stringtableBinBytes.hpp"
#include "tests/Stringtable/stringtableTestSupport.hpp"
#include "tests/support/collidingNames.hpp"
#include "tests/support/recordingFrame.hpp"

namespace
{
using namespace StringtableBinBytes;

// File writes the header, then the offsets, the keys and the texts. Here that is 22 bytes of
// magic, count and names, 12 bytes of offsets and 14 bytes of keys, so the English texts start at
// 48, the Czech texts at 62, and the file is 83 bytes long. The cut cases below stop at 10, 30, 40
// and 78 so that they land in the languages, the offsets, the keys and the texts.
const std::string TwoLanguages =
  File({"English", "Czech"}, {"HELLO", "BYE"}, {{"Hello", "Bye"}, {"Ahoj", "Nashledanou"}});

// One parameter row: the bytes to parse, the current language while parsing, the expected return
// of ParseBinarized, the expected dump, and every text reported through the frame, in order.
struct BinCase
{
  const char *name;
  std::string bytes;
  const char *language;
  bool loaded;
  std::string dump;
  std::vector<std::string> reports;
};

// Common prefix of the assertion reports expected below; the rest of each report is written out in
// full in its case.
const std::string Assert = "El\\Stringtable\\stringtable";

// A missing language or mismatched counts give an assertion report followed by an error, while
// damaged bytes give a single error naming the offset and the file size. In OffsetAtLastBytes the
// file is 4+4+8+4+4+4 = 28 bytes, so offset 26 lies inside it but leaves fewer than 4 bytes for
// the count, and it is refused. DuplicateKey keeps the first of A and a.
const BinCase BinCases[] = {
  // Written out byte by byte: magic, 1 language, 1 offset (31), 1 key, then the texts at 31.
  {"Smallest",
   std::string("BLMX" "\x01\x00\x00\x00" "English\x00" "\x01\x00\x00\x00" "\x1F\x00\x00\x00" "\x01\x00\x00\x00" "HI\x00"
               "\x01\x00\x00\x00" "Hello\x00", 41),
   "English", true, "HI=Hello\n", {}},
  {"SecondLanguage", TwoLanguages, "Czech", true, "BYE=Nashledanou\nHELLO=Ahoj\n", {}},
  {"LanguageIgnoresCase", TwoLanguages, "cZECH", true, "BYE=Nashledanou\nHELLO=Ahoj\n", {}},
  {"EmptyTexts", File({"English"}, {"A", "B"}, {{"", "b"}}), "English", true, "A=\nB=b\n", {}},
  {"DuplicateKey", File({"English"}, {"A", "a"}, {{"1", "2"}}), "English", true, "A=1\n", {"Item a listed twice"}},
  {"BadMagic", "BLMY" + TwoLanguages.substr(4), "English", false, "", {"Invalid file type of binarized XML."}},
  {"EmptyFile", "", "English", false, "", {"Invalid file type of binarized XML."}},
  {"MissingLanguage", TwoLanguages, "German", false, "",
   {Assert + "(216) : Assertion failed 'languageIndex != -1'",
    "Cannot find requested language \"German\" in binarized stringtable."}},
  {"LanguagesAndOffsetsDiffer", Magic + I32(2) + Z("English") + Z("Czech") + I32(1) + I32(30) + I32(0), "English", false, "",
   {Assert + "(198) : Assertion failed 'languages.Size() == offsets.Size()'",
    "Error in binarized stringtable: mismatch of number of languages and offsets."}},
  {"KeysAndTextsDiffer", File({"English"}, {"A", "B"}, {{"a"}}), "English", false, "",
   {Assert + "(235) : Assertion failed 'translations.Size() == keys.Size()'",
    "Error in binarized stringtable: mismatch of number of keys and translations."}},
  // Damaged files load nothing and never read outside the file.
  {"OffsetPastEnd", Magic + I32(1) + Z("English") + I32(1) + I32(1000) + I32(0), "English", false, "",
   {"Error in binarized stringtable: offset 1000 of language English lies outside the file of 28 bytes."}},
  {"NegativeOffset", Magic + I32(1) + Z("English") + I32(1) + I32(-8) + I32(0), "English", false, "",
   {"Error in binarized stringtable: offset -8 of language English lies outside the file of 28 bytes."}},
  {"OffsetAtLastBytes", Magic + I32(1) + Z("English") + I32(1) + I32(26) + I32(0), "English", false, "",
   {"Error in binarized stringtable: offset 26 of language English lies outside the file of 28 bytes."}},
  {"CutInTexts", TwoLanguages.substr(0, TwoLanguages.size() - 5), "Czech", false, "",
   {"Error in binarized stringtable: texts cut or damaged at offset 78 of 78 bytes."}},
  {"CutInKeys", TwoLanguages.substr(0, 40), "English", false, "",
   {"Error in binarized stringtable: keys cut or damaged at offset 40 of 40 bytes."}},
  {"CutInLanguages", TwoLanguages.substr(0, 10), "English", false, "",
   {"Error in binarized stringtable: languages cut or damaged at offset 10 of 10 bytes."}},
  {"CutInOffsets", TwoLanguages.substr(0, 30), "English", false, "",
   {"Error in binarized stringtable: offsets cut or damaged at offset 30 of 30 bytes."}},
};

// The fixture clears the global list and resets the language before and after each case, so no
// case's GCurrentLanguage or tables carry over to the next.
class StringtableBinTest : public StringtableGlobalsTest, public testing::WithParamInterface<BinCase>
{
};

TEST_P(StringtableBinTest, LoadsTheLanguageOrNothing)
{
  const BinCase &c = GetParam();
  // Set before parsing because ParseBinarized keeps only the column of the current language;
  // MissingLanguage fails when it matches none.
  GCurrentLanguage = c.language;
  // Made before parsing so that every report from ParseBinarized is captured and compared in order
  // with c.reports.
  RecordingFrame frame;
  Stringtable table;
  // The size comes from the std::string, which counts the zero bytes that end each name and text.
  QIStrStream in(c.bytes.data(), static_cast<int>(c.bytes.size()));
  EXPECT_EQ(table.ParseBinarized(in), c.loaded);
  // A failed load must leave the table empty, so the dump is checked even when loaded is false.
  EXPECT_EQ(Dump(table), c.dump);
  EXPECT_EQ(frame.Texts(), c.reports);
}

// The lambda names each instantiated case after its name field.
INSTANTIATE_TEST_SUITE_P(Table, StringtableBinTest, testing::ValuesIn(BinCases),
                         [](const testing::TestParamInfo<BinCase> &info) { return std::string(info.param.name); });

// The three files claim 0x7FFFFFFF languages, 0x7FFFFFFF offsets and 0x10000000 keys. They are 16,
// 24 and 28 bytes long.
TEST_F(StringtableGlobalsTest, BinarizedHugeCountsAreRefused)
{
  // Counts far beyond the file's size are refused before any storage is sized from them.
  for (const std::string &bytes : {Magic + I32(0x7FFFFFFF) + Z("English"),
                                   Magic + I32(1) + Z("English") + I32(0x7FFFFFFF) + I32(0),
                                   Magic + I32(1) + Z("English") + I32(1) + I32(20) + I32(0x10000000)})
  {
    RecordingFrame frame;
    Stringtable table;
    QIStrStream in(bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_FALSE(table.ParseBinarized(in));
    EXPECT_EQ(Dump(table), "");
    // Some report is required, but its wording is not pinned down here.
    EXPECT_FALSE(frame.Texts().empty());
  }
}
// Keys that share one unkeyed hash, as CSV and binarized: every key loads and is found in any
// case, and they spread over the table's buckets as ordinary keys do.
TEST_F(StringtableGlobalsTest, KeysOfOneUnkeyedHashSpreadOverTheBuckets)
{
  std::vector<std::string> keys = CollidingNames(4096, "STR_");
  const std::string csv = StringtableCsvText(keys);
  const std::string bin = File({"English"}, keys, {std::vector<std::string>(keys.size(), "text")});
  // The member-function pointer lets one loop run both parsers over the same keys; bytes refers to
  // the locals above, which outlive the loop.
  struct { const char *form; const std::string &bytes; bool (Stringtable::*parse)(QIStream &); } cases[] = {
    {"CSV", csv, &Stringtable::ParseCsv},
    {"binarized", bin, &Stringtable::ParseBinarized},
  };
  for (const auto &c : cases)
  {
    Stringtable table;
    QIStrStream in(c.bytes.data(), static_cast<int>(c.bytes.size()));
    // ASSERT ends the test on the first form that fails to load, since the checks below need a
    // filled table.
    ASSERT_TRUE((table.*c.parse)(in)) << c.form;
    const Stringtable::ItemMap &items = table.GetItems();
    ASSERT_EQ(4096, items.NItems()) << c.form;
    int longest = 0;
    // The longest bucket is measured rather than the average, because keys that share a hash would
    // pile into one bucket.
    for (int b = 0; b < items.NTables(); ++b) longest = std::max(longest, items.GetTable(b).Size());
    EXPECT_LT(longest, 64) << c.form << ": about 8 keys a bucket";
    for (std::string key : keys)
    {
      // Each key is upper-cased before lookup, so Find must match without regard to the case the
      // key was loaded in.
      for (char &ch : key) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      const StringtableItem *item = table.Find(key.c_str());
      ASSERT_TRUE(item && std::string(item->text.Data()) == "text") << c.form << " " << key;
    }
  }
}
} // namespace
