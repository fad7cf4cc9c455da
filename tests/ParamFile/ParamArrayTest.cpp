// Arrays: items of every kind, empty items, indexed writes, access levels and wrong-kind use.
#include <gtest/gtest.h>

#include <string>

#include "El/ParamFile/paramFile.hpp"
#include "paramTestSupport.hpp"
#include "tests/support/recordingFrame.hpp"

namespace
{
/// The items' GetValueRaw texts joined by "|", nested lists as "{...}".
std::string Describe(const ParamRawArray &items)
{
  // Items are raw texts joined by "|", with a nested list written as "{...}" through a recursive
  // call.
  std::string text;
  for (int i = 0; i < items.GetItemCount(); ++i)
  {
    const IParamArrayValue *item = items.GetItem(i);
    if (i > 0) text += "|";
    if (item->IsArrayValue())
      text += "{" + Describe(static_cast<const ParamArrayValueArray *>(item)->GetItems()) + "}";
    else
      text += item->GetValueRaw().Data();
  }
  return text;
}

/// An array with the items 1, "" and 2.5.
void FillWithEmptyItem(ParamArray &array)
{
  array.AddValue(1);
  array.AddValue(RString());
  array.AddValue(2.5f);
}

TEST(ParamArrayTest, ItemsOfEveryKind)
{
  ParamFile file;
  ParamArray array("a");
  FillWithEmptyItem(array);
  array.AddExpression(RString("x+1"));
  IParamArrayValue *nested = array.AddArrayValue();
  nested->AddValue(3);
  nested->AddValue(RString("$STR_N"));
  array.SetFile(&file);

  EXPECT_EQ(5, array.Size());
  // The empty text item shows as nothing between two bars, and the nested list shows as
  // {3|$STR_N}.
  EXPECT_EQ("1||2.5|x+1|{3|$STR_N}", Describe(array));
  EXPECT_TRUE(array[0].IsIntValue());
  EXPECT_TRUE(array[1].IsTextValue());
  EXPECT_STREQ("", array[1].GetValue());
  EXPECT_EQ(0, array[1].GetInt()); // an empty item is 0 without a message (no evaluator)
  EXPECT_TRUE(array[2].IsFloatValue());
  // The float item 2.5 reads as the int 2.
  EXPECT_EQ(2, array[2].GetInt());
  EXPECT_TRUE(array[3].IsExpression());
  EXPECT_TRUE(array[4].IsArrayValue());
  EXPECT_EQ(2, array[4].GetItemCount());
  EXPECT_STREQ("STR_N", array[4].GetItem(1)->GetValue());
  EXPECT_STREQ("", array[4].GetItem(2)->GetValue()); // past the end: the shared empty item
  // Reading past the end of a nested list returns the one shared empty item, not a new one.
  EXPECT_EQ(&ParamEmptyArrayItem(), array[4].GetItem(2));
  // A nested list item has no text of its own, so GetValue gives "".
  EXPECT_STREQ("", array[4].GetValue());
}

TEST(ParamArrayTest, IndexedWrites)
{
  RecordingFrame frame;
  ParamArray array("a");
  array.AddValue(RString("s"));
  array.AddValue(5);

  array.SetValue(4, RString("a")); // pads with empty string items
  EXPECT_EQ("s|5|||a", Describe(array));
  array.SetValue(0, 7); // a string item takes the "%f" text of the int
  EXPECT_EQ("7.000000|5|||a", Describe(array));
  array.SetValue(1, 2.5f); // an int item takes the rounded value
  EXPECT_EQ("7.000000|2|||a", Describe(array));
  array.SetValue(5, 3); // a new item from an int is a float item
  EXPECT_TRUE(array[5].IsFloatValue());
  // None of the writes above logged a message.
  EXPECT_TRUE(frame.Texts().empty());

  array.SetValue(1, RString("t")); // an int item refuses a text
  EXPECT_EQ("7.000000|2|||a|3", Describe(array));
  // The refused write logs two messages and leaves every item as it was.
  EXPECT_EQ(2u, frame.Texts().size());

  array.DeleteValue(0);
  // Indexes past the end or below zero delete nothing.
  array.DeleteValue(9);
  array.DeleteValue(-1);
  // Deleting item 0 shifts the rest down by one.
  EXPECT_EQ("2|||a|3", Describe(array));
}

TEST(ParamArrayTest, IndexPastTheEnd)
{
  RecordingFrame frame;
  ParamArray array("a");
  for (int i = 0; i < 5; ++i) array.AddValue(i);
  // The array holds 5 items, so index 5 logs "does not have 6 entries" (the index plus one) with
  // code 3 and returns the shared empty item.
  const IParamArrayValue &past = array[5];
  EXPECT_STREQ("", past.GetValue());
  EXPECT_EQ(&ParamEmptyArrayItem(), &past);
  // A negative index also returns the shared empty item, and only one message is logged in all.
  const IParamArrayValue &negative = array[-1];
  EXPECT_EQ(&ParamEmptyArrayItem(), &negative);
  std::vector<RecordingFrame::Entry> entries = frame.Entries();
  ASSERT_EQ(1u, entries.size());
  EXPECT_EQ(3, entries[0].code);
  EXPECT_EQ("Config: 'a' array does not have 6 entries.", entries[0].text);
}

struct AccessCase
{
  int level;
  // Null means the level lets appends through.
  const char *message; ///< logged by a refused append, or null
};

TEST(ParamArrayTest, AccessLevelsGuardAppendsOnly)
{
  const AccessCase cases[] = {
    {PADefault, nullptr},
    {PAReadWrite, nullptr},
    {PAAddOnly, "Attempt to modify add-only item a"},
    {PAReadOnly, "Attempt to modify read-only item a"},
    {PAReadOnlyChecked, "Attempt to modify read-only item a"},
  };
  for (const AccessCase &c : cases)
  {
    RecordingFrame frame;
    ParamArray array("a");
    array.AddValue(1);
    array.SetAccess(c.level);
    array.AddValue(2);
    array.AddValue(2.0f);
    array.AddValue(RString("x"));
    IParamArrayValue *nested = array.AddArrayValue();
    if (c.message)
    {
      EXPECT_EQ(1, array.Size()) << c.level;
      EXPECT_EQ(nullptr, nested) << c.level;
      // Each of the four appends (three values and one nested list) is refused and logs the same
      // message, so only the first item remains.
      EXPECT_EQ(std::vector<std::string>(4, c.message), frame.Texts()) << c.level;
    }
    else
      EXPECT_EQ(5, array.Size()) << c.level;
    // Indexed writes and deletions do not look at the level.
    array.SetValue(0, 9);
    EXPECT_EQ(9, array[0].GetInt()) << c.level;
    array.DeleteValue(0);
    // After the deletion a refused array has 0 items and an open one has 4.
    EXPECT_EQ(c.message ? 0 : 4, array.Size()) << c.level;
  }
}

TEST(ParamArrayTest, CopiedListsShareTheirItems)
{
  RecordingFrame frame;
  ParamArray a("a"), b("b");
  a.AddValue(1);
  b.Assign(a);
  b.SetValue(0, RString("ignored")); // int items refuse texts
  b.SetValue(0, 4.0f);
  // Assign shares the item objects, so the float written through b shows as the int 4 in a.
  EXPECT_EQ(4, a[0].GetInt());
  a.Clear();
  // Clear empties only a's own list; b still holds its one shared item.
  EXPECT_EQ(0, a.Size());
  EXPECT_EQ(1, b.Size());
}

TEST(ParamArrayTest, ItemsThatAreNoListsRefuseListOperations)
{
  RecordingFrame frame;
  ParamArray array("a");
  IParamArrayValue *item = array.GetItems().AddValue(1);
  // An item that is not a list reports 0 items, and the three list calls after this each log
  // "Value not an array." with code 3.
  EXPECT_EQ(0, item->GetItemCount());
  item->AddValue(2);
  EXPECT_EQ(nullptr, item->AddArrayValue());
  EXPECT_EQ(nullptr, item->GetItem(0));
  std::vector<RecordingFrame::Entry> entries = frame.Entries();
  ASSERT_EQ(3u, entries.size());
  for (const RecordingFrame::Entry &e : entries)
  {
    EXPECT_EQ(3, e.code);
    EXPECT_EQ("Value not an array.", e.text);
  }
}

TEST(ParamArrayTest, OtherEntriesAreNoArrays)
{
  RecordingFrame frame;
  ParamValueSpec<ParamRawValueInt> value("i");
  EXPECT_EQ(0, value.Size());
  const IParamArrayValue &item = value[0];
  EXPECT_STREQ("", item.GetValue());
  // A plain value gives its own shared empty item, separate from the arrays' one.
  EXPECT_NE(&ParamEmptyArrayItem(), &item); // its own shared empty item
  value.DeleteValue(0);
  value.AddValue(1);
  EXPECT_EQ(nullptr, value.AddArrayValue());
  value.SetValue(0, 1);
  value.Clear();
  // Each of the seven calls logs one message in call order: Size, [], DeleteValue, AddValue,
  // AddArrayValue, SetValue and Clear.
  EXPECT_EQ((std::vector<std::string>{"Size: 'i/' not an array", "[]: 'i/' not an array", "DeleteValue: 'i/' not an array",
                                      "'i/' is not an array.", "'i/' is not an array.", "SetValue: 'i/' not an array",
                                      "'i/' is not an array."}),
            frame.Texts());
  for (const RecordingFrame::Entry &e : frame.Entries()) EXPECT_EQ(3, e.code);
}

TEST(ParamArrayTest, CheckValueAndSizes)
{
  ParamArray array("a");
  array.AddValue(RString("ab"));
  array.AddArrayValue()->AddValue(0x64636261); // "abcd" in memory order
  array.AddExpression(RString("e"));
  ByteCollector acc;
  array.AddToCheckValue(acc);
  // The check value adds the text "ab", the int's four bytes "abcd" in memory order and the
  // expression text "e", giving "ababcde".
  EXPECT_EQ("ababcde", acc.data);

  int items = 0;
  for (int i = 0; i < array.Size(); ++i) items += array[i].GetOwnSize();
  EXPECT_EQ(array.GetItems().GetItemCount(), 3);
  array.Compact();
  // After Compact the array's size is 3 item references plus the items' own sizes; reserving 40
  // places raises it to 40 references plus the same items.
  EXPECT_EQ(3 * static_cast<int>(sizeof(ParamRawArray::ItemRef)) + items, array.GetAllocatedSize());
  array.ReserveArrayElements(40);
  EXPECT_EQ(40 * static_cast<int>(sizeof(ParamRawArray::ItemRef)) + items, array.GetAllocatedSize());
}
} // namespace
