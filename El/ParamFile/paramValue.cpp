// Raw values: reading and writing string, expression, float and int values with their conversions.
#include "El/ParamFile/paramValue.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "El/ParamFile/configNumbers.hpp"
#include "El/ParamFile/paramFile.hpp"

namespace
{
/// Room for one formatted number (the limit of the value formatting: 255 chars).
constexpr int NumberBufferSize = 256;
/// Digits of "%g".
constexpr int GeneralDigits = 6;
/// Decimals of "%f".
constexpr int FixedDecimals = 6;
/// The prefix of texts that go to the localizer.
constexpr char LocalizePrefix[] = "$STR";

/// "%g" of a value, with the same exponent and non-finite forms in every build.
RString FormatGeneral(float value)
{
  char buffer[NumberBufferSize];
  FormatConfigFloat(buffer, sizeof(buffer), value, GeneralDigits);
  return RString(buffer);
}

/// "%d" of a value.
RString FormatDecimal(int value)
{
  char buffer[NumberBufferSize];
  std::snprintf(buffer, sizeof(buffer), "%d", value);
  return RString(buffer);
}

/// "%f" of a value: six decimals, exact digits whatever the C runtime; non-finite values take
/// the pinned forms "inf", "-inf" and "nan".
RString FormatFixed(float value)
{
  char buffer[NumberBufferSize];
  if (!std::isfinite(value))
  {
    FormatConfigFloat(buffer, sizeof(buffer), value, GeneralDigits);
    return RString(buffer);
  }
  std::to_chars_result end = std::to_chars(buffer, buffer + sizeof(buffer) - 1, static_cast<double>(value),
                                           std::chars_format::fixed, FixedDecimals);
  *end.ptr = 0;
  return RString(buffer);
}

/// The evaluator of a file, or null.
Evaluator *EvaluatorOf(ParamFile *file) { return file ? file->GetEvaluator() : nullptr; }

/// Evaluates a string value that is no number: by the file's evaluator (0.0 without one);
/// without a file, "Cannot evaluate '%s' - no file" and 0.0.
float EvaluateText(ParamFile *file, const char *text)
{
  if (!file)
  {
    FrameLogError("Cannot evaluate '%s' - no file", text);
    return 0.0f;
  }
  Evaluator *evaluator = file->GetEvaluator();
  return evaluator ? evaluator->EvaluateFloat(text) : 0.0f;
}
} // namespace

RString LocalizeStringId(const char *key) { return GLocalizeStringFunctions->Localize(key); }

// ---------------------------------------------------------------------------------------------
// Text kinds

void ParamRawValueText::SetValue(int value) { _value = RStringBanked(FormatDecimal(value).Data()); }

void ParamRawValueText::SetValue(float value)
{
  RString text = FormatFixed(value);
  if (!std::isfinite(value))
  {
    FrameReportError("Setting invalid value %s", text.Data());
    text = RString("0");
  }
  _value = RStringBanked(text.Data());
}

void ParamRawValueText::AddToCheckValue(ParamCheckValueAccumulator &acc) const
{
  acc.Add(_value.Data(), _value.GetLength());
}

RStringBanked ParamRawValue::GetValue() const
{
  if (std::strncmp(_value.Data(), LocalizePrefix, sizeof(LocalizePrefix) - 1) != 0) return _value;
  return RStringBanked(LocalizeStringId(_value.Data() + 1).Data());
}

float ParamRawValue::GetFloat() const
{
  bool ok;
  float value = ParseConfigFloat(_value.Data(), ok);
  if (ok) return value;
  int number = ParseConfigInt(_value.Data(), ok);
  if (ok) return static_cast<float>(number);
  return EvaluateText(_file, _value.Data());
}

int ParamRawValue::GetInt() const
{
  bool ok;
  int number = ParseConfigInt(_value.Data(), ok);
  if (ok) return number;
  float value = ParseConfigFloat(_value.Data(), ok);
  if (!ok) value = EvaluateText(_file, _value.Data());
  else
    FrameLogText("Warning: rounding float value %s", FormatGeneral(value).Data());
  return ConfigRoundToInt(value);
}

RStringBanked ParamRawValueExpression::GetValue() const
{
  Evaluator *evaluator = EvaluatorOf(_file);
  if (!evaluator) return RStringBanked();
  evaluator->BeginEvaluation();
  RString text = evaluator->EvaluateString(_value.Data());
  evaluator->EndEvaluation();
  return RStringBanked(text.Data());
}

float ParamRawValueExpression::GetFloat() const
{
  Evaluator *evaluator = EvaluatorOf(_file);
  return evaluator ? evaluator->EvaluateFloat(_value.Data()) : 0.0f;
}

int ParamRawValueExpression::GetInt() const { return ConfigRoundToInt(GetFloat()); }

// ---------------------------------------------------------------------------------------------
// Number kinds

RStringBanked ParamRawValueFloat::GetValue() const { return RStringBanked(FormatGeneral(_value).Data()); }
RString ParamRawValueFloat::GetValueRaw() const { return FormatGeneral(_value); }
int ParamRawValueFloat::GetInt() const { return ConfigRoundToInt(_value); }

void ParamRawValueFloat::SetValue(const RString &value)
{
  FrameLogText("Float value set as string %s", value.Data());
  FrameReportError("Float value set as string");
}

void ParamRawValueFloat::AddToCheckValue(ParamCheckValueAccumulator &acc) const { acc.Add(&_value, sizeof(_value)); }

RStringBanked ParamRawValueInt::GetValue() const { return RStringBanked(FormatDecimal(_value).Data()); }
RString ParamRawValueInt::GetValueRaw() const { return FormatDecimal(_value); }
void ParamRawValueInt::SetValue(float value) { _value = ConfigRoundToInt(value); }

void ParamRawValueInt::SetValue(const RString &value)
{
  FrameLogError("Int value set as string %s", value.Data());
  FrameReportError("Int set as string");
}

void ParamRawValueInt::AddToCheckValue(ParamCheckValueAccumulator &acc) const { acc.Add(&_value, sizeof(_value)); }
