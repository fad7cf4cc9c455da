// The evaluator and localizer hooks with their defaults.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "El/ParamFile/evaluator.hpp"
#include "El/QStream/qOStream.hpp"
#include "El/QStream/serializeBin.hpp"

namespace
{
// The default evaluator gives 0 for every number, returns a string unchanged and a null string as
// "", and ignores Execute and DefineVariable; the default localizer returns its key unchanged.
TEST(EvaluatorTest, DefaultsAreInert)
{
  ASSERT_NE(nullptr, GEvaluatorFunctions);
  ASSERT_NE(nullptr, GLocalizeStringFunctions);
  std::unique_ptr<Evaluator> evaluator(GEvaluatorFunctions->CreateEvaluator(nullptr, nullptr, true));
  ASSERT_NE(nullptr, evaluator);
  evaluator->BeginEvaluation();
  EXPECT_EQ(0.0f, evaluator->EvaluateFloat("1+2"));
  EXPECT_EQ(0.0f, evaluator->EvaluateNumber("5"));
  EXPECT_STREQ("(1+2)", evaluator->EvaluateString("(1+2)"));
  EXPECT_STREQ("", evaluator->EvaluateString(nullptr));
  evaluator->Execute("x = 1");
  evaluator->DefineVariable("A", 1.0f, true, true);
  evaluator->EndEvaluation();
  EXPECT_STREQ("STR_X", GLocalizeStringFunctions->Localize("STR_X"));
  EXPECT_STREQ("", GLocalizeStringFunctions->Localize(nullptr));
}

TEST(EvaluatorTest, DefaultStateIsOneZeroInt)
{
  Evaluator evaluator;
  QOStrStream out;
  out.Put('x');
  SerializeBinStream save(&out);
  evaluator.SaveState(save);
  QIStreamBufferPos data = out.GetData();
  // The default state is saved as four zero bytes, written after the 'x' put first.
  EXPECT_EQ(std::string("x\0\0\0\0", 5), std::string(data.Data(), data.size));

  const char bytes[] = {1, 2, 3, 4, 9};
  QIStrStream in(bytes, sizeof(bytes));
  SerializeBinStream load(&in);
  evaluator.LoadState(load);
  // Loading reads four bytes and ignores them, leaving the fifth byte of the five unread.
  EXPECT_EQ(4, in.TellG()); // read and ignored
  evaluator.SaveState(load); // loading: reads 4 bytes instead of writing
  // Neither the load nor the reading SaveState sets a stream error.
  EXPECT_EQ(0, load.GetError());
}
} // namespace
