// Chains of base classes: long chains fail with the reader's own error, never the stack; loops are refused.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "El/ParamFile/configNesting.hpp"
#include "tests/ParamFile/baseChain.hpp"
#include "tests/support/recordingFrame.hpp"
#include "tests/support/smallStack.hpp"
#include "tests/ParamFile/configTestHelpers.hpp"

namespace
{
/// The end of the reports of a chain that is too long.
const std::string TooLong = "chained deeper than " + std::to_string(ConfigMaxBaseChain) + " levels";
/// The first class of a chain with too many links.
const std::string FirstTooLong = "C" + std::to_string(ConfigMaxBaseChain + 1);

/// Whether a report's text holds `part`.
bool Reported(RecordingFrame &frame, const std::string &part)
{
  for (const RecordingFrame::Entry &entry : frame.Entries())
    if (entry.text.find(part) != std::string::npos) return true;
  return false;
}

/// The base of Last/Inner after a load: Far when the lookup walked the chain and went on.
std::string InnerBase(ParamFile &file)
{
  ParamEntryRef last = file.LookupEntry("Last");
  ParamEntryRef inner = last.GetClass()->LookupEntry("Inner");
  ParamClass *base = inner.GetClass() ? inner.GetClass()->GetBaseClass() : nullptr;
  return base ? std::string(base->GetName().Data()) : std::string();
}

TEST(ConfigBaseChainTest, TextChainAtTheLimitParsesAndLooksUpOnAQuarterOfTheSmallestStack)
{
  // Last's chain holds one link more than the chain it derives from.
  bool ran = RunWithStack(SmallestProgramStack / 4, [] {
    ParamFile file;
    ASSERT_EQ(0, ParseConfigText(file, ChainText(ConfigMaxBaseChain - 1)));
    EXPECT_EQ("Far", InnerBase(file));
    ParamEntryRef last = file.LookupEntry("Last");
    EXPECT_EQ(1, last.GetClass()->LookupEntry("v")->GetIntValue()) << "the far end of the chain is inherited";
    EXPECT_TRUE(last.GetClass()->HasVisibleEntry("v"));
  });
  EXPECT_TRUE(ran);
}

TEST(ConfigBaseChainTest, LongerTextChainIsASyntaxErrorNamingFileAndLine)
{
  struct Case
  {
    const char *name;
    int links;
  } cases[] = {
    {"one link too many", ConfigMaxBaseChain + 1},
    {"a hundred times the limit", 100 * ConfigMaxBaseChain},
  };
  for (const Case &c : cases)
  {
    bool ran = RunWithStack(SmallestProgramStack / 4, [&c] {
      RecordingFrame frame;
      ParamFile file;
      EXPECT_EQ(3, ParseConfigText(file, ChainText(c.links), "chain.cpp")) << c.name;
      // Far is on line 1 and C0 on line 2, so the first class with a link too many is on line
      // ConfigMaxBaseChain + 3.
      std::string line = "File chain.cpp, line " + std::to_string(ConfigMaxBaseChain + 3) + ": ";
      EXPECT_TRUE(Reported(frame, line + "." + FirstTooLong + ": Base classes " + TooLong))
        << c.name << ": " << (frame.Entries().empty() ? "" : frame.Entries()[0].text);
      EXPECT_FALSE(Reported(frame, "after EndOfFile")) << c.name << ": one error, not a second one after it";
    });
    EXPECT_TRUE(ran);
  }
}

TEST(ConfigBaseChainTest, LongerBinarizedChainIsAStructureError)
{
  // The files are written here, on the main thread; only the loads run on the small stack.
  ParamFile fits;
  BuildChain(fits, ConfigMaxBaseChain - 1);
  std::vector<unsigned char> fitting = SavedBytes(fits);
  std::string fittingText = SavedText(fits);
  std::vector<std::vector<unsigned char>> longFiles;
  for (int links : {ConfigMaxBaseChain + 1, 100 * ConfigMaxBaseChain})
  {
    ParamFile chain;
    BuildChain(chain, links);
    longFiles.push_back(SavedBytes(chain));
  }

  bool ran = RunWithStack(SmallestProgramStack / 4, [&] {
    ParamFile loaded;
    ASSERT_EQ(0, LoadBytes(loaded, fitting));
    EXPECT_EQ(fittingText, SavedText(loaded));
    EXPECT_EQ("Far", InnerBase(loaded));
    for (const std::vector<unsigned char> &bytes : longFiles)
    {
      RecordingFrame frame;
      ParamFile refused;
      EXPECT_EQ(4, LoadBytes(refused, bytes)) << bytes.size();
      EXPECT_TRUE(Reported(frame, "structure error: bases of /" + FirstTooLong + "/ " + TooLong + " at offset"))
        << (frame.Entries().empty() ? "" : frame.Entries()[0].text);
    }
  });
  EXPECT_TRUE(ran);
}

TEST(ConfigBaseChainTest, LookupsOverALoopingChainEnd)
{
  // Only the tree's own calls can close a loop; the readers never do.
  RecordingFrame frame;
  ParamFile file;
  ParamClassRef a = file.AddClass("A");
  ParamClassRef b = file.AddClass("B");
  a->SetBase(b);
  b->SetBase(a);
  ParamClassRef inner = a->AddClass("Inner");

  EXPECT_TRUE(a->FindEntry("missing").IsNull());
  EXPECT_TRUE(inner->FindEntryScoped("missing", true, true).IsNull());
  EXPECT_TRUE(inner->FindEntryScoped("B", true, true).NotNull()) << "the outer scope is still searched";
  EXPECT_FALSE(a->HasVisibleEntry("missing"));
  EXPECT_FALSE(a->IsDerivedFrom(inner));
  EXPECT_EQ(ConfigMaxBaseChain + 1, a->BaseChainLength());
  EXPECT_TRUE(Reported(frame, "base classes " + TooLong));
  a->SetBase(nullptr);
}

TEST(ConfigBaseChainTest, UpdateRefusesABaseThatLoopsBack)
{
  // B derives from A and C from B: naming either as A's base would close a loop through A.
  for (const char *baseName : {"B", "C"})
  {
    ParamFile tree;
    ASSERT_EQ(0, ParseConfigText(tree, "class A { x = 1; };\nclass B: A {};\nclass C: B {};\n"));
    ParamFile update;
    ParamClassRef b = update.AddClass("B");
    ParamClassRef c = update.AddClass("C");
    c->SetBase(b);
    ParamClassRef a = update.AddClass("A");
    a->SetBase(update.FindClass(baseName));
    a->Add("x", 1);

    RecordingFrame frame;
    ParamClassRef treeA = tree.LookupEntry("A").GetClass();
    EXPECT_FALSE(treeA->Update(*a)) << baseName;
    EXPECT_EQ(nullptr, treeA->GetBaseClass()) << baseName;
    EXPECT_TRUE(Reported(frame, "test.cpp/A/: Base class '" + std::string(baseName) + "' loops back or chains deeper than " + std::to_string(ConfigMaxBaseChain) + " levels"))
      << baseName << ": " << (frame.Entries().empty() ? "" : frame.Entries().back().text);
    EXPECT_TRUE(tree.LookupEntry("C").GetClass()->FindEntry("missing").IsNull()) << baseName;
  }
}
} // namespace
