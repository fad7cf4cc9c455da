// Value entries: reading texts and numbers through every conversion, writing values, the hooks.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "El/ParamFile/evaluator.hpp"
#include "El/ParamFile/paramFile.hpp"
#include "paramTestSupport.hpp"
#include "tests/support/recordingFrame.hpp"

namespace
{
// One entry type per kind of stored value: text, expression, float and int.
typedef ParamValueSpec<ParamRawValue> StringValue;
typedef ParamValueSpec<ParamRawValueExpression> ExpressionValue;
typedef ParamValueSpec<ParamRawValueFloat> FloatValue;
typedef ParamValueSpec<ParamRawValueInt> IntValue;

struct ConversionCase
{
  const char *text;     ///< the stored text of a string value
  int asInt;            ///< GetInt
  float asFloat;        ///< GetFloat
  const char *asString; ///< GetValueString
  bool roundingWarning; ///< GetInt logs "Warning: rounding float value"
};

// A string value owned by a file without evaluator: texts that are no numbers read as 0
// without a message.
TEST(ParamValueTest, StringConversions)
{
  // Integer texts are decimal, or hex with a 0x or 0X prefix but no sign, and they clamp to 32
  // bits. Float texts round half to even when read as ints and log a warning. A "db" prefix reads
  // decibels as 10^(x/20): db20 gives 10, db-6 gives 0.50118721, and db0 gives 1. Any other text
  // reads as 0.
  const ConversionCase cases[] = {
    {"12", 12, 12.0f, "12", false},
    {"-5", -5, -5.0f, "-5", false},
    {"010", 10, 10.0f, "010", false},           // leading zeros stay decimal
    {"0x10", 16, 16.0f, "0x10", false},
    {"0X1f", 31, 31.0f, "0X1f", false},
    {"-0x10", 0, 0.0f, "-0x10", false},         // a sign makes hex no number
    {"3000000000", 2147483647, 3e9f, "3000000000", false}, // clamped to 32 bits, not a 64-bit long
    {"1.5", 2, 1.5f, "1.5", true},
    {"2.5", 2, 2.5f, "2.5", true},              // halves to even
    {"3.5", 4, 3.5f, "3.5", true},
    {"-2.5", -2, -2.5f, "-2.5", true},
    {"0.5", 0, 0.5f, "0.5", true},
    {"1e3", 1000, 1000.0f, "1e3", true},
    {"db0", 1, 1.0f, "db0", true},
    {"db-6", 1, 0.50118721f, "db-6", true},
    {"db20", 10, 10.0f, "db20", true},
    {"dbsaves", 0, 0.0f, "dbsaves", false},     // no decibel number: a string, not 1.0
    {"abc", 0, 0.0f, "abc", false},
    {"", 0, 0.0f, "", false},
    {"0x", 0, 0.0f, "0x", false},
    {"0x1p3", 0, 0.0f, "0x1p3", false},         // hexadecimal floats are no numbers
    {"inf", 0, 0.0f, "inf", false},
    {"nan", 0, 0.0f, "nan", false},
    {"$STR_TITLE", 0, 0.0f, "STR_TITLE", false}, // localized with the default localizer
    {"$str_title", 0, 0.0f, "$str_title", false}, // the prefix is case-sensitive
    {"$ST", 0, 0.0f, "$ST", false},
  };
  // A file without an evaluator: texts that are not numbers read as 0, without a report.
  ParamFile file;
  for (const ConversionCase &c : cases)
  {
    // A fresh frame and a fresh value for each case, so reports and values from earlier cases are
    // not counted.
    RecordingFrame frame;
    StringValue value("v");
    value.SetValue(RString(c.text));
    value.SetFile(&file);
    EXPECT_EQ(c.asInt, value.GetInt()) << c.text;
    EXPECT_EQ(c.asInt, value.GetIntValue()) << c.text;
    EXPECT_EQ(c.asInt != 0, value.GetBool()) << c.text;
    EXPECT_FLOAT_EQ(c.asFloat, value.GetFloat()) << c.text;
    // The three text getters all return the localized form, while GetValueRaw keeps the stored
    // text, $ prefix included.
    EXPECT_STREQ(c.asString, value.GetValueString()) << c.text;
    EXPECT_STREQ(c.asString, value.GetValue()) << c.text;
    EXPECT_STREQ(c.asString, value.GetValueText()) << c.text;
    EXPECT_STREQ(c.text, value.GetValueRaw()) << c.text;
    // For a rounded text, the warning appears three times across the calls of one case. For every
    // other text it never appears.
    EXPECT_EQ(c.roundingWarning ? 3 : 0, CountTexts(frame, "Warning: rounding float value")) << c.text;
    EXPECT_EQ(0, CountTexts(frame, "Cannot evaluate")) << c.text;
  }
}

// 1e10 clamps to 2147483647, and the single warning shows the value in %g form.
TEST(ParamValueTest, RoundingWarningNamesTheValue)
{
  RecordingFrame frame;
  StringValue value("v");
  value.SetValue(RString("1e10"));
  EXPECT_EQ(2147483647, value.GetInt());
  EXPECT_EQ(std::vector<std::string>{"Warning: rounding float value 1e+10"}, frame.Texts());
}

// With no file, both GetInt and GetFloat log "Cannot evaluate", which is why two reports are
// expected.
TEST(ParamValueTest, StringWithoutFileCannotEvaluate)
{
  RecordingFrame frame;
  StringValue value("v");
  value.SetValue(RString("abc"));
  EXPECT_EQ(0, value.GetInt());
  EXPECT_EQ(0.0f, value.GetFloat());
  EXPECT_EQ(2, CountTexts(frame, "Cannot evaluate 'abc' - no file"));
}

struct NumberCase
{
  float value;
  const char *text; ///< GetValue, "%g" pinned
  int asInt;
  bool asBool;
};

// GetInt rounds half to even (2.5 gives 2, -0.5 gives 0, -3.5 gives -4). It clamps 1e10 and
// infinity to 2147483647 and turns NaN into 0. GetBool follows the rounded int, so 0.4 is false.
TEST(ParamValueTest, FloatValues)
{
  const NumberCase cases[] = {
    {2.5f, "2.5", 2, true},
    {0.4f, "0.4", 0, false},
    {-0.5f, "-0.5", 0, false},
    {1.0f / 3.0f, "0.333333", 0, false},
    {1e10f, "1e+10", 2147483647, true},
    {1e-5f, "1e-05", 0, false},
    {-3.5f, "-3.5", -4, true},
    {std::numeric_limits<float>::infinity(), "inf", 2147483647, true},
    {std::numeric_limits<float>::quiet_NaN(), "nan", 0, false},
  };
  for (const NumberCase &c : cases)
  {
    FloatValue value("f");
    value.SetValue(c.value);
    EXPECT_STREQ(c.text, value.GetValueString()) << c.text;
    EXPECT_STREQ(c.text, value.GetValueRaw()) << c.text;
    EXPECT_EQ(c.asInt, value.GetInt()) << c.text;
    EXPECT_EQ(c.asBool, value.GetBool()) << c.text;
  }
}

// An int entry set from a float rounds half to even: 2.5 gives 2 and -1.5 gives -2.
TEST(ParamValueTest, IntValues)
{
  IntValue value("i");
  value.SetValue(-42);
  EXPECT_STREQ("-42", value.GetValueString());
  EXPECT_EQ(-42.0f, value.GetFloat());
  EXPECT_TRUE(value.GetBool());
  value.SetValue(2.5f);
  EXPECT_EQ(2, value.GetInt());
  value.SetValue(-1.5f);
  EXPECT_EQ(-2, value.GetInt());
}

// A text entry set from a number stores the int as written and the float with six decimals, all
// digits included. None of this logs anything.
TEST(ParamValueTest, WritingTexts)
{
  RecordingFrame frame;
  StringValue value("s");
  value.SetValue(7);
  EXPECT_STREQ("7", value.GetValueRaw());
  value.SetValue(1.5f);
  EXPECT_STREQ("1.500000", value.GetValueRaw());
  value.SetValue(-0.1f);
  EXPECT_STREQ("-0.100000", value.GetValueRaw());
  value.SetValue(1e30f); // every digit of the float, in every build
  EXPECT_STREQ("1000000015047466219876688855040.000000", value.GetValueRaw());
  EXPECT_TRUE(frame.Texts().empty());

  // Infinity and NaN are stored as "0", and each logs "Setting invalid value".
  value.SetValue(std::numeric_limits<float>::infinity());
  EXPECT_STREQ("0", value.GetValueRaw());
  value.SetValue(std::numeric_limits<float>::quiet_NaN());
  EXPECT_STREQ("0", value.GetValueRaw());
  EXPECT_EQ((std::vector<std::string>{"Setting invalid value inf", "Setting invalid value nan"}), frame.Texts());
}

// A number entry ignores a text and keeps its old value. The int reports through LogError and the
// float through LogText, each with two messages.
TEST(ParamValueTest, NumbersRefuseTexts)
{
  RecordingFrame frame;
  IntValue i("i");
  i.SetValue(5);
  i.SetValue(RString("x"));
  EXPECT_EQ(5, i.GetInt());
  FloatValue f("f");
  f.SetValue(0.5f);
  f.SetValue(RString("y"));
  EXPECT_EQ(0.5f, f.GetFloat());
  std::vector<RecordingFrame::Entry> entries = frame.Entries();
  ASSERT_EQ(4u, entries.size());
  EXPECT_EQ("LogError", entries[0].operation);
  EXPECT_EQ("Int value set as string x", entries[0].text);
  EXPECT_EQ("Int set as string", entries[1].text);
  EXPECT_EQ("LogText", entries[2].operation);
  EXPECT_EQ("Float value set as string y", entries[2].text);
  EXPECT_EQ("Float value set as string", entries[3].text);
}

// The default evaluator is made here. The checks after SetFile show that the expression reads back
// as its own text and its numbers read as 0.
TEST(ParamValueTest, ExpressionsWithTheDefaultEvaluator)
{
  ParamFile file;
  file.SetEvaluator(GEvaluatorFunctions->CreateEvaluator(nullptr, nullptr, true));
  ExpressionValue value("e");
  value.SetValue(RString("2+3"));
  EXPECT_TRUE(value.IsExpression());
  EXPECT_TRUE(value.IsTextValue());

  // Without a file (or without an evaluator) an expression is empty and 0.
  EXPECT_STREQ("", value.GetValueString());
  EXPECT_EQ(0, value.GetInt());

  value.SetFile(&file);
  EXPECT_STREQ("2+3", value.GetValueString());
  EXPECT_STREQ("2+3", value.GetValueRaw());
  EXPECT_EQ(0.0f, value.GetFloat());
  EXPECT_EQ(0, value.GetInt());
  EXPECT_FALSE(value.GetBool());
}

/// An evaluator that records its calls and answers 2.5 to every expression.
class CountingEvaluator : public Evaluator
{
public:
  // The evaluator does not own the log; the string must outlive it.
  explicit CountingEvaluator(std::string *log) : _log(log) {}
  void BeginEvaluation() override { *_log += "B"; }
  void EndEvaluation() override { *_log += "E"; }
  float EvaluateFloat(const char *text) override
  {
    *_log += std::string("F(") + text + ")";
    return 2.5f;
  }
  RString EvaluateString(const char *text) override
  {
    *_log += std::string("S(") + text + ")";
    return RString("seven");
  }

private:
  std::string *_log;
};

// The log BS(x*2)EF(x*2) shows that GetValueString wraps EvaluateString in BeginEvaluation and
// EndEvaluation, while GetInt calls EvaluateFloat without them. The answer 2.5 rounds to 2.
TEST(ParamValueTest, ExpressionsAndTextsGoToTheFilesEvaluator)
{
  std::string log;
  ParamFile file;
  file.SetEvaluator(new CountingEvaluator(&log));
  ExpressionValue expression("e");
  expression.SetValue(RString("x*2"));
  expression.SetFile(&file);
  EXPECT_STREQ("seven", expression.GetValueString());
  EXPECT_EQ(2, expression.GetInt());
  EXPECT_EQ("BS(x*2)EF(x*2)", log);

  // A text entry that is not a number is evaluated as a float through the same evaluator. Its
  // string value is returned as stored.
  log.clear();
  StringValue text("s");
  text.SetValue(RString("speed*2"));
  text.SetFile(&file);
  EXPECT_FLOAT_EQ(2.5f, text.GetFloat());
  EXPECT_STREQ("speed*2", text.GetValueString()); // strings are never evaluated as text
  EXPECT_EQ("F(speed*2)", log);
}

/// A localizer that answers "<" key ">".
class BracketLocalizer : public LocalizeStringFunctions
{
public:
  // The returned text wraps the key in angle brackets, so the test can tell this localizer's
  // result from the default one's.
  RString Localize(const char *key) override { return RString((std::string("<") + key + ">").c_str()); }
};

// The global localizer is swapped here and restored after the checks. Once restored,
// LocalizeStringId returns the key unchanged.
TEST(ParamValueTest, LocalizedTextsGoToTheLocalizer)
{
  BracketLocalizer localizer;
  LocalizeStringFunctions *previous = GLocalizeStringFunctions;
  GLocalizeStringFunctions = &localizer;
  StringValue value("s");
  value.SetValue(RString("$STR_TITLE"));
  EXPECT_STREQ("<STR_TITLE>", value.GetValueString());
  EXPECT_STREQ("$STR_TITLE", value.GetValueRaw());
  EXPECT_STREQ("<STR_X>", LocalizeStringId("STR_X"));
  GLocalizeStringFunctions = previous;
  EXPECT_STREQ("STR_X", LocalizeStringId("STR_X"));
}

// The clone keeps the kind, the name and the raw text but not the file, so the cloned expression
// reads as empty.
TEST(ParamValueTest, CloneKeepsKindNameAndValueButNotTheFile)
{
  ParamFile file;
  file.SetEvaluator(GEvaluatorFunctions->CreateEvaluator(nullptr, nullptr, true));
  ExpressionValue expression("e");
  expression.SetValue(RString("1+1"));
  expression.SetFile(&file);
  // unique_ptr takes ownership of the clone.
  std::unique_ptr<ParamEntry> copy(expression.CloneValue());
  EXPECT_TRUE(copy->IsExpression());
  EXPECT_STREQ("e", copy->GetName());
  EXPECT_STREQ("1+1", copy->GetValueRaw());
  EXPECT_STREQ("", copy->GetValueString()); // no file yet

  FloatValue f("f");
  f.SetValue(0.25f);
  std::unique_ptr<ParamEntry> fc(f.CloneValue());
  EXPECT_TRUE(fc->IsFloatValue());
  EXPECT_EQ(0.25f, fc->GetFloat());
}

struct CheckBytesCase
{
  const char *name;
  std::function<ParamEntry *()> make;
  std::string bytes;
};

// Texts feed their characters without a terminator. Numbers feed their four stored bytes, lowest
// byte first as the expected strings show, so 0x04030201 gives 01 02 03 04.
TEST(ParamValueTest, CheckValueBytes)
{
  const CheckBytesCase cases[] = {
    {"string", [] { auto *v = new StringValue("s"); v->SetValue(RString("ab")); return v; }, "ab"},
    {"expression", [] { auto *v = new ExpressionValue("e"); v->SetValue(RString("1+2")); return v; }, "1+2"},
    {"int", [] { auto *v = new IntValue("i"); v->SetValue(0x04030201); return v; }, std::string("\x01\x02\x03\x04", 4)},
    {"float", [] { auto *v = new FloatValue("f"); v->SetValue(1.0f); return v; }, std::string("\x00\x00\x80\x3f", 4)},
  };
  for (const CheckBytesCase &c : cases)
  {
    // The entry created by the case is owned here and freed after the check.
    std::unique_ptr<ParamEntry> entry(c.make());
    ByteCollector acc;
    entry->AddToCheckValue(acc);
    EXPECT_EQ(c.bytes, acc.data) << c.name;
  }
}
} // namespace
