// The binarized format: exact bytes in version 8, older versions read, damaged files refused.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "El/ParamFile/paramFile.hpp"
#include "El/ParamFile/paramFileContext.hpp"
#include "El/QStream/serializeBin.hpp"
#include "configTestHelpers.hpp"
#include "tests/support/collidingNames.hpp"
#include "tests/support/recordingFrame.hpp"

namespace
{
typedef std::vector<unsigned char> Bytes;

/// The tree the byte fixtures hold: an int x = 5 and a class A with the float y = 1.5.
const char SmallTreeText[] = "x=5;\nclass A\n{\n\ty=1.5;\n};\n";

const Bytes EmptyTree8 = {
  0x00, 0x72, 0x61, 0x50, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x16, 0x00, 0x00, 0x00, // header, trailing 22
  0x00, 0x00, 0x16, 0x00, 0x00, 0x00,                                                             // root: no base, no members, end 22
  0x00, 0x00, 0x00, 0x00,                                                                         // evaluator state
};

const Bytes SmallTree8 = {
  0x00, 0x72, 0x61, 0x50, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x33, 0x00, 0x00, 0x00, // header, trailing 51
  0x00, 0x02,                                                                                     // root: no base, 2 members
  0x01, 0x02, 'x', 0x00, 0x05, 0x00, 0x00, 0x00,                                                  // value int x = 5
  0x00, 'A', 0x00, 0x25, 0x00, 0x00, 0x00,                                                        // class A, body at 37
  0x33, 0x00, 0x00, 0x00,                                                                         // root end 51
  0x00, 0x01, 0x01, 0x01, 'y', 0x00, 0x00, 0x00, 0xC0, 0x3F,                                      // A: no base, float y = 1.5
  0x33, 0x00, 0x00, 0x00,                                                                         // A end 51
  0x00, 0x00, 0x00, 0x00,                                                                         // evaluator state
};

/// Version 4: names are varint indexes with new strings inline, bodies nested inline.
const Bytes SmallTree4 = {
  0x00, 0x72, 0x61, 0x50, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, // header, no offsets
  0x00, 0x00, 0x00, 0x02,                                                 // root: own name #0 "", base "", 2 members
  0x01, 0x02, 0x01, 'x', 0x00, 0x05, 0x00, 0x00, 0x00,                    // int x (#1 "x") = 5
  0x00, 0x02, 'A', 0x00, 0x00, 0x01,                                      // class, body inline: name #2 "A", base "", 1 member
  0x01, 0x01, 0x03, 'y', 0x00, 0x00, 0x00, 0xC0, 0x3F,                    // float y (#3 "y") = 1.5
  0x00, 0x00, 0x00, 0x00,                                                 // evaluator state
};

/// Version 2: the same with int32 counts and indexes.
const Bytes SmallTree2 = {
  0x00, 0x72, 0x61, 0x50, 0x02, 0x00, 0x00, 0x00,                         // header without the 0 word
  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,             // root: #0 "", base "", 2 members
  0x01, 0x02, 0x01, 0x00, 0x00, 0x00, 'x', 0x00, 0x05, 0x00, 0x00, 0x00,  // int x = 5
  0x00, 0x02, 0x00, 0x00, 0x00, 'A', 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,  // class A, base "", 1 member
  0x01, 0x01, 0x03, 0x00, 0x00, 0x00, 'y', 0x00, 0x00, 0x00, 0xC0, 0x3F,  // float y = 1.5
  0x00, 0x00, 0x00, 0x00,                                                 // evaluator state
};

/// Version 7: names are indexes into one string table stored at its own offset.
const Bytes SmallTree7 = {
  0x00, 0x72, 0x61, 0x50, 0x00, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, // header
  0x38, 0x00, 0x00, 0x00, 0x34, 0x00, 0x00, 0x00,                         // string table at 56, trailing 52
  0x00, 0x02,                                                             // root: base #0 "", 2 members
  0x01, 0x02, 0x01, 0x05, 0x00, 0x00, 0x00,                               // int #1 x = 5
  0x00, 0x02, 0x27, 0x00, 0x00, 0x00,                                     // class #2 A, body at 39
  0x34, 0x00, 0x00, 0x00,                                                 // root end 52
  0x00, 0x01, 0x01, 0x01, 0x03, 0x00, 0x00, 0xC0, 0x3F,                   // A: base "", float #3 y = 1.5
  0x34, 0x00, 0x00, 0x00,                                                 // A end 52
  0x00, 0x00, 0x00, 0x00,                                                 // evaluator state
  0x04, 0x00, 0x00, 0x00, 0x00, 'x', 0x00, 'A', 0x00, 'y', 0x00,          // table: "", x, A, y
};

/// `bytes` with the byte at `at` replaced by `value`.
Bytes Patched(Bytes bytes, size_t at, unsigned char value)
{
  bytes[at] = value;
  return bytes;
}

TEST(ParamFileBinTest, WritesVersion8Exactly)
{
  ParamFile empty;
  EXPECT_EQ(EmptyTree8, SavedBytes(empty));

  ParamFile small;
  ASSERT_EQ(ParamFileOK, ParseConfigText(small, SmallTreeText));
  EXPECT_EQ(SmallTree8, SavedBytes(small));
}

struct ReadCase
{
  const char *name;
  Bytes bytes;
  const char *log; ///< a log line the load writes, or ""
};

TEST(ParamFileBinTest, ReadsEveryVersion)
{
  const ReadCase cases[] = {
    {"version 8", SmallTree8, ""},
    {"version 7", SmallTree7, "Config No source uses old binary format 7 - rebinarize"},
    {"version 4", SmallTree4, "Config No source uses old binary format 4 - rebinarize"},
    {"version 2", SmallTree2, "Config No source uses old binary format 2 - rebinarize"},
  };
  for (const ReadCase &c : cases)
  {
    RecordingFrame frame;
    ParamFile file;
    EXPECT_EQ(ParamFileOK, LoadBytes(file, c.bytes)) << c.name;
    EXPECT_EQ(SmallTreeText, SavedText(file)) << c.name;
    EXPECT_TRUE(file.LookupEntry("x")->IsIntValue()) << c.name;
    if (*c.log)
    {
      std::vector<std::string> texts = frame.Texts();
      ASSERT_FALSE(texts.empty()) << c.name;
      EXPECT_EQ(c.log, texts[0]) << c.name;
    }
  }
}

TEST(ParamFileBinTest, HeaderWithoutTheZeroWord)
{
  const Bytes bytes = {0x00, 0x72, 0x61, 0x50, 0x08, 0x00, 0x00, 0x00, 0x12, 0x00, 0x00, 0x00,
                       0x00, 0x00, 0x12, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  ParamFile file;
  EXPECT_EQ(ParamFileOK, LoadBytes(file, bytes));
  EXPECT_EQ(0, file.GetEntryCount());
}

TEST(ParamFileBinTest, RoundTripKeepsTheTree)
{
  const char *text = "class Base { access = 1; v[] = {1, -2.5, \"s\", {3, {}}, @e}; };\n"
                     "class Top: Base { class Inner: Base { s = \"a\" \\n \"b\"; }; class Decl; delete Gone; e = @1+2; };\n"
                     "last = db-6;\n";
  ParamFile first;
  ASSERT_EQ(ParamFileOK, ParseConfigText(first, text));
  Bytes bytes = SavedBytes(first);
  ParamFile second;
  ASSERT_EQ(ParamFileOK, LoadBytes(second, bytes));
  EXPECT_EQ(SavedText(first), SavedText(second));
  EXPECT_EQ(bytes, SavedBytes(second));
  EXPECT_EQ(1, second.LookupEntry("Base")->GetAccess());
  ParamEntryRef inner = second.LookupEntry("Top")->FindEntry("Inner");
  ASSERT_TRUE(inner.NotNull());
  ParamClass *innerClass = inner.GetClass();
  ASSERT_TRUE(innerClass);
  EXPECT_EQ(second.LookupEntry("Base").GetClass(), innerClass->GetBaseClass());
  EXPECT_GT(innerClass->GetSourceOffset(), 16);
  EXPECT_GT(innerClass->GetBodySize(), 0);
}

TEST(ParamFileBinTest, LargeTreesWithRepeatedNamesRoundTrip)
{
  // Hundreds of classes with the same member names and repeated texts: each name is read
  // from the file many times, over more distinct names than fit the first name table.
  std::string text;
  for (int c = 0; c < 300; ++c)
  {
    text += "class C" + std::to_string(c) + (c ? ": C" + std::to_string(c - 1) : std::string()) + " {";
    for (int m = 0; m < 40; ++m)
      text += " m" + std::to_string(m) + (m % 2 ? " = \"same text\";" : " = " + std::to_string(c * 100 + m) + ";");
    text += " };\n";
  }
  ParamFile first;
  ASSERT_EQ(0, ParseConfigText(first, text.c_str()));
  Bytes bytes = SavedBytes(first);
  ParamFile second;
  ASSERT_EQ(0, LoadBytes(second, bytes));
  EXPECT_EQ(SavedText(first), SavedText(second));
  ParamClass *last = second.LookupEntry("c299").GetClass();
  ASSERT_TRUE(last);
  EXPECT_EQ(299 * 100 + 38, last->LookupEntry("M38")->GetInt());
  EXPECT_STREQ("same text", last->LookupEntry("m39")->GetValueString());
  EXPECT_EQ(second.LookupEntry("C298").GetClass(), last->GetBaseClass());
  EXPECT_EQ(last->LookupEntry("m1")->GetValueRaw().Data(), second.LookupEntry("C0").GetClass()->LookupEntry("m1")->GetValueRaw().Data())
    << "equal texts share one banked block";
}

TEST(ParamFileBinTest, NamesOfOneUnkeyedHashLoadFromTextAndBinarized)
{
  // One class of values whose names share one h * 33 hash: the member index and the names
  // read from the binarized file find each of them, in any case, and the order stays.
  std::vector<std::string> names = CollidingNames(4096, "v");
  ParamFile first;
  ASSERT_EQ(ParamFileOK, ParseConfigText(first, ConfigValuesText(names)));
  Bytes bytes = SavedBytes(first);
  ParamFile second;
  ASSERT_EQ(ParamFileOK, LoadBytes(second, bytes));
  EXPECT_EQ(SavedText(first), SavedText(second));
  for (ParamFile *file : {&first, &second})
  {
    ParamClass *values = file->LookupEntry("Values").GetClass();
    ASSERT_TRUE(values);
    ASSERT_EQ(4096, values->GetEntryCount());
    for (int i = 0; i < 4096; ++i)
    {
      std::string upper = names[i];
      for (char &c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      ParamEntryRef entry = values->LookupEntry(upper.c_str());
      ASSERT_TRUE(entry.NotNull()) << upper;
      EXPECT_EQ(names[i], entry->GetName().Data());
      EXPECT_EQ(names[i], values->GetEntry(i)->GetName().Data());
    }
  }
}

TEST(ParamFileBinTest, SiblingsFindTheirBasesAmongTheMembersBeforeThem)
{
  // Thousands of siblings deriving from one base, every tenth from the sibling before it;
  // Early names a sibling that comes after it, which a binarized base never is.
  ParamFile first;
  ParamClassRef base = first.AddClass("Base");
  base->Add("v", 7);
  ParamClassRef early = first.AddClass("Early");
  ParamClassRef previous = base;
  for (int i = 0; i < 2000; ++i)
  {
    ParamClassRef sibling = first.AddClass("S" + FormatInt(i));
    sibling->SetBase(i % 10 == 9 ? previous : base);
    previous = sibling;
  }
  early->SetBase(previous);
  Bytes bytes = SavedBytes(first);

  RecordingFrame frame;
  ParamFile second;
  ASSERT_EQ(0, LoadBytes(second, bytes));
  for (int i = 0; i < 2000; ++i)
  {
    ParamClass *sibling = second.LookupEntry(("S" + std::to_string(i)).c_str()).GetClass();
    ASSERT_TRUE(sibling);
    std::string expected = i % 10 == 9 ? "S" + std::to_string(i - 1) : "Base";
    ASSERT_TRUE(sibling->GetBaseClass()) << i;
    EXPECT_EQ(expected, sibling->GetBaseClass()->GetName().Data()) << i;
    EXPECT_EQ(7, sibling->LookupEntry("v")->GetInt()) << i;
  }
  EXPECT_EQ(nullptr, second.LookupEntry("Early").GetClass()->GetBaseClass());
  EXPECT_EQ(std::vector<std::string>{"Cannot find base S1999 for /Early/"}, frame.Texts());
}

struct DamageCase
{
  const char *name;
  Bytes bytes;
  int result; ///< a ParamFileResult
};

TEST(ParamFileBinTest, DamagedFilesNeverLoad)
{
  Bytes runaway = SmallTree8;
  for (int i = 17; i < 22; ++i) runaway[i] = 0xFF; // a member count varint longer than five bytes
  const DamageCase cases[] = {
    {"empty", {}, ParamFileNotBinarized},
    {"short signature", {0x00, 0x72, 0x61}, ParamFileNotBinarized},
    {"text", {'x', '=', '1', ';'}, ParamFileNotBinarized},
    {"signature only", {0x00, 0x72, 0x61, 0x50}, ParamFileBadVersion},
    {"version 5", Patched(SmallTree8, 8, 5), ParamFileBadVersion},
    {"version 6", Patched(SmallTree8, 8, 6), ParamFileBadVersion},
    {"version 9", Patched(SmallTree8, 8, 9), ParamFileBadVersion},
    {"body offset back to the root", Patched(SmallTree8, 29, 0x10), ParamFileStructure},
    {"body offset into the member records", Patched(SmallTree8, 29, 0x12), ParamFileStructure},
    {"body offset past the end", Patched(SmallTree8, 29, 0x60), ParamFileStructure},
    {"end offset past the end", Patched(SmallTree8, 33, 0x60), ParamFileStructure},
    {"end offset inside a body", Patched(SmallTree8, 33, 0x28), ParamFileStructure},
    {"trailing offset past the end", Patched(SmallTree8, 12, 0x60), ParamFileStructure},
    {"runaway member count", runaway, ParamFileStructure},
    {"member count beyond the data", Patched(SmallTree8, 17, 0x7F), ParamFileStructure},
    {"unknown entry type", Patched(SmallTree8, 18, 0x07), ParamFileStructure},
    {"unknown value type", Patched(SmallTree8, 19, 0x07), ParamFileStructure},
    {"name index outside the table", Patched(SmallTree7, 24, 0x09), ParamFileStructure},
    {"inline name in version 7", Patched(SmallTree7, 24, 0x04), ParamFileStructure},
    {"string table past the end", Patched(SmallTree7, 12, 0x70), ParamFileStructure},
  };
  for (const DamageCase &c : cases)
  {
    RecordingFrame frame;
    ParamFile file;
    EXPECT_EQ(c.result, LoadBytes(file, c.bytes)) << c.name;
    // A file on disk is read into memory whole before it loads: the same bytes, the same result.
    WriteFileBytes("damaged.bin", std::string(c.bytes.begin(), c.bytes.end()));
    ParamFile fromDisk;
    EXPECT_EQ(c.result, fromDisk.ParseBin("damaged.bin")) << c.name << " from disk";
  }
}

TEST(ParamFileBinTest, BodiesSharingAnOffsetAreRefused)
{
  // Two classes pointing at one body would be read twice; nested, such bodies multiply.
  ParamFile file;
  ASSERT_EQ(ParamFileOK, ParseConfigText(file, "class A {}; class B {};"));
  Bytes bytes = SavedBytes(file);
  // Records: 00 'A' 00 off(4) at 18, 00 'B' 00 off(4) at 25: point B at A's body.
  ASSERT_EQ(0x00, bytes[25]);
  ASSERT_EQ('B', bytes[26]);
  for (int i = 0; i < 4; ++i) bytes[28 + i] = bytes[21 + i];
  RecordingFrame frame;
  ParamFile damaged;
  EXPECT_EQ(ParamFileStructure, LoadBytes(damaged, bytes));
}

TEST(ParamFileBinTest, TruncationSweep)
{
  ParamFile file;
  ASSERT_EQ(ParamFileOK, ParseConfigText(file, "class Base { access = 2; v[] = {1, 2.5, \"text\", {3, @e}}; };\n"
                                     "class Top: Base { class Inner { s = \"x\"; }; class D; delete G; };\n"));
  Bytes whole = SavedBytes(file);
  for (size_t length = 0; length < whole.size(); ++length)
  {
    RecordingFrame frame;
    Bytes cut(whole.begin(), whole.begin() + static_cast<long>(length));
    ParamFile damaged;
    int expected = length < 4 ? ParamFileNotBinarized : length < 12 ? ParamFileBadVersion : ParamFileStructure;
    EXPECT_EQ(expected, LoadBytes(damaged, cut)) << "cut at " << length;
    WriteFileBytes("cut.bin", std::string(cut.begin(), cut.end()));
    ParamFile fromDisk;
    EXPECT_EQ(expected, fromDisk.ParseBin("cut.bin")) << "file cut at " << length;
  }
  ParamFile complete;
  EXPECT_EQ(ParamFileOK, LoadBytes(complete, whole));
}

TEST(ParamFileBinTest, AccessValueSetsTheLevel)
{
  ParamFile file;
  ASSERT_EQ(ParamFileOK, ParseConfigText(file, "class A { access = 3; };"));
  ParamFile loaded;
  ASSERT_EQ(ParamFileOK, LoadBytes(loaded, SavedBytes(file)));
  EXPECT_EQ(3, loaded.LookupEntry("A")->GetAccess());
}

TEST(ParamFileBinTest, VarIntEncoding)
{
  const struct
  {
    int value;
    Bytes bytes;
  } cases[] = {
    {0, {0x00}}, {127, {0x7F}}, {128, {0x80, 0x01}}, {300, {0xAC, 0x02}}, {-1, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
  };
  for (const auto &c : cases)
  {
    QOStrStream out;
    SerializeBinStream save(&out);
    int value = c.value;
    TransferVarInt(save, value);
    std::string written = OutputText(out);
    EXPECT_EQ(c.bytes, Bytes(written.begin(), written.end())) << c.value;

    QIStrStream in(c.bytes.data(), static_cast<int>(c.bytes.size()));
    SerializeBinStream load(&in);
    int read = 12345;
    TransferVarInt(load, read);
    EXPECT_EQ(c.value, read);
    EXPECT_EQ(0, load.GetError());
  }
}

TEST(ParamFileBinTest, EntryTransfersOnItsOwnAsVersion8)
{
  ParamFile file;
  ASSERT_EQ(ParamFileOK, ParseConfigText(file, "a[] = {1, \"s\", {2.5}};"));
  QOStrStream out;
  SerializeBinStream save(&out);
  file.LookupEntry("a")->SerializeBin(save);
  std::string written = OutputText(out);
  const Bytes expected = {'a', 0x00, 0x03, 0x02, 0x01, 0x00, 0x00, 0x00, 0x00, 's', 0x00, 0x03, 0x01, 0x01, 0x00, 0x00, 0x20, 0x40};
  EXPECT_EQ(expected, Bytes(written.begin(), written.end()));

  QIStrStream in(written.data(), static_cast<int>(written.size()));
  SerializeBinStream load(&in);
  ParamArray loaded;
  loaded.SerializeBin(load);
  EXPECT_EQ(0, load.GetError());
  EXPECT_STREQ("a", loaded.GetName());
  ASSERT_EQ(3, loaded.Size());
  EXPECT_FLOAT_EQ(2.5f, loaded[2].GetItem(0)->GetFloat());
}

TEST(ParamFileBinTest, BodiesLoadOnDemandFromAReloadableSource)
{
  ParamFile source;
  ASSERT_EQ(ParamFileOK, ParseConfigText(source, "class A { v = 1; }; class B: A { class C { w = 2; }; };"));
  ASSERT_TRUE(source.SaveBin("demand.bin"));

  ParamFile file;
  ParamFileContext context(false);
  CountedRef<IParamClassSource> owner(new ParamClassOwnerFilename("game", &file, "demand.bin"));
  ASSERT_EQ(ParamFileOK, file.ParseBinFile("demand.bin", owner, context));
  ASSERT_TRUE(file.GetMember(1)->AsPlaceholder());
  RString base;
  EXPECT_TRUE(file.GetMemberBaseName(1, base));
  EXPECT_STREQ("A", base);

  ParamEntryRef b = file.LookupEntry("B");
  ASSERT_TRUE(b.GetClass());
  EXPECT_EQ(1, b->FindEntry("v")->GetInt()); // through the base, loaded by name
  EXPECT_EQ(2, b->FindEntry("C")->FindEntry("w")->GetInt());
  EXPECT_EQ(SavedText(source), SavedText(file)); // writing loads every body
}

TEST(ParamFileBinTest, FilesParseBinarizedFirstThenText)
{
  ParamFile source;
  ASSERT_EQ(ParamFileOK, ParseConfigText(source, SmallTreeText));
  ASSERT_TRUE(source.SaveBin("small.bin"));
  WriteFileBytes("small.cpp", SmallTreeText);
  Bytes damaged = SmallTree8;
  damaged[29] = 0x10;
  WriteFileBytes("damaged.bin", std::string(damaged.begin(), damaged.end()));

  ParamFile fromBin;
  EXPECT_TRUE(fromBin.Parse("small.bin"));
  EXPECT_EQ(SmallTreeText, SavedText(fromBin));
  EXPECT_STREQ("small.bin", fromBin.GetName());

  ParamFile fromText;
  EXPECT_TRUE(fromText.Parse("small.cpp"));
  EXPECT_EQ(SmallTreeText, SavedText(fromText));

  RecordingFrame frame;
  ParamFile broken;
  EXPECT_FALSE(broken.Parse("damaged.bin")); // damaged, not text: no fallback
  ParamFile missing;
  EXPECT_FALSE(missing.Parse("missing.bin"));
  EXPECT_EQ(ParamFileMissing, missing.ParseBin("missing.bin"));
}
} // namespace
