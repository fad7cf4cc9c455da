// Value entries: the raw value kinds (string, expression, float, int) and ParamValueSpec over them.
#pragma once

#include "El/ParamFile/paramEntry.hpp"

/// @name Raw values
/// The stored value and its conversions, shared by value entries (ParamValueSpec) and array
/// items (ParamArrayValueSpec). Reads round to the nearest int with halves to even and format
/// numbers the same way in every build ("%g" with a two-digit exponent, "%d").
/// @{

/// A stored text with the file that evaluates it: base of the string and expression kinds.
class ParamRawValueText
{
public:
  ParamRawValueText() : _file(nullptr) {}

  /// The stored text (banked).
  const RStringBanked &GetText() const { return _value; }
  RStringBanked &TextRef() { return _value; }
  /// The owning file (not owned), null until SetFile.
  ParamFile *GetFile() const { return _file; }
  void SetFile(ParamFile *file) { _file = file; }

  /// The stored text.
  RString GetValueRaw() const { return _value.GetRString(); }
  /// text := "%d" of the value.
  void SetValue(int value);
  /// text := "%f" of the value; an infinity or NaN reports "Setting invalid value %s" and
  /// stores "0".
  void SetValue(float value);
  /// text := `value` (banked).
  void SetValue(const RString &value) { _value = RStringBanked(value.Data()); }
  /// Feeds the text without its terminator.
  void AddToCheckValue(ParamCheckValueAccumulator &acc) const;
  /// Takes the stored text of `src` (the file is not taken).
  void CopyValueFrom(const ParamRawValueText &src) { _value = src._value; }

protected:
  RStringBanked _value; ///< stored text
  ParamFile *_file;     ///< owning file, not owned; null until SetFile
};

/// A string value: "$STR..." texts are localized when read.
class ParamRawValue : public ParamRawValueText
{
public:
  static constexpr bool IsText = true, IsFloat = false, IsInt = false, IsExpr = false;

  /// The text; one beginning with "$STR" is handed (without the "$") to the localizer.
  RStringBanked GetValue() const;
  /// The whole text as a float; else as an int; else evaluated by the file's evaluator
  /// (no evaluator: 0.0; no file: "Cannot evaluate '%s' - no file" and 0.0).
  float GetFloat() const;
  /// The whole text as an int; else as a float, rounded after "Warning: rounding float value
  /// %g"; else evaluated as GetFloat and rounded.
  int GetInt() const;
  bool GetBool() const { return GetInt() != 0; }
};

/// An expression value: the text is evaluated by the owning file's evaluator when read.
class ParamRawValueExpression : public ParamRawValueText
{
public:
  static constexpr bool IsText = true, IsFloat = false, IsInt = false, IsExpr = true;

  /// The text evaluated as a string (between BeginEvaluation and EndEvaluation); empty without
  /// a file or an evaluator.
  RStringBanked GetValue() const;
  /// The text evaluated as a float; 0.0 without a file or an evaluator.
  float GetFloat() const;
  /// GetFloat rounded.
  int GetInt() const;
  bool GetBool() const { return GetInt() != 0; }
};

/// A 32-bit float value.
class ParamRawValueFloat
{
public:
  static constexpr bool IsText = false, IsFloat = true, IsInt = false, IsExpr = false;

  ParamRawValueFloat() : _value(0.0f) {}

  /// "%g" of the value.
  RStringBanked GetValue() const;
  RString GetValueRaw() const;
  float GetFloat() const { return _value; }
  /// The value rounded.
  int GetInt() const;
  bool GetBool() const { return GetInt() != 0; }
  void SetValue(int value) { _value = static_cast<float>(value); }
  void SetValue(float value) { _value = value; }
  /// Refused: "Float value set as string %s" logged and "Float value set as string" reported.
  void SetValue(const RString &value);
  void SetFile(ParamFile *) {}
  /// Feeds the 4 bytes of the value.
  void AddToCheckValue(ParamCheckValueAccumulator &acc) const;
  void CopyValueFrom(const ParamRawValueFloat &src) { _value = src._value; }
  float &ValueRef() { return _value; }

protected:
  float _value; ///< stored value
};

/// A signed 32-bit int value.
class ParamRawValueInt
{
public:
  static constexpr bool IsText = false, IsFloat = false, IsInt = true, IsExpr = false;

  ParamRawValueInt() : _value(0) {}

  /// "%d" of the value.
  RStringBanked GetValue() const;
  RString GetValueRaw() const;
  float GetFloat() const { return static_cast<float>(_value); }
  int GetInt() const { return _value; }
  bool GetBool() const { return _value != 0; }
  void SetValue(int value) { _value = value; }
  /// The value rounded.
  void SetValue(float value);
  /// Refused: "Int value set as string %s" logged and "Int set as string" reported.
  void SetValue(const RString &value);
  void SetFile(ParamFile *) {}
  /// Feeds the 4 bytes of the value.
  void AddToCheckValue(ParamCheckValueAccumulator &acc) const;
  void CopyValueFrom(const ParamRawValueInt &src) { _value = src._value; }
  int &ValueRef() { return _value; }

protected:
  int _value; ///< stored value
};
/// @}

/// Hands `key` to the process-wide string localizer (GLocalizeStringFunctions).
RString LocalizeStringId(const char *key);

template <class Raw>
class ParamValueSpec;

/// The entry side of a value: every ParamEntry value operation forwards to the raw value.
/// The final classes are the four ParamValueSpec specializations below.
template <class Raw>
class ParamValueBase : public ParamEntry, public Raw
{
public:
  explicit ParamValueBase(const char *name) : ParamEntry(name) {}

  bool IsTextValue() const override { return Raw::IsText; }
  bool IsFloatValue() const override { return Raw::IsFloat; }
  bool IsIntValue() const override { return Raw::IsInt; }
  bool IsExpression() const override { return Raw::IsExpr; }
  int GetOwnSize() const override { return static_cast<int>(sizeof(ParamValueSpec<Raw>)); }

  ParamEntry *CloneValue() const override
  {
    auto *copy = new ParamValueSpec<Raw>(GetName());
    copy->CopyValueFrom(*this);
    return copy;
  }
  RStringBanked GetValue() const override { return Raw::GetValue(); }
  RString GetValueString() const override { return Raw::GetValue().GetRString(); }
  float GetFloat() const override { return Raw::GetFloat(); }
  int GetInt() const override { return Raw::GetInt(); }
  bool GetBool() const override { return Raw::GetBool(); }
  int GetIntValue() const override { return Raw::GetInt(); }
  RString GetValueRaw() const override { return Raw::GetValueRaw(); }
  RString GetValueText() const override { return Raw::GetValue().GetRString(); }
  void SetValue(int value) override { Raw::SetValue(value); }
  void SetValue(float value) override { Raw::SetValue(value); }
  void SetValue(const RString &value) override { Raw::SetValue(value); }
  // The indexed forms stay the array-only defaults.
  using ParamEntry::SetValue;
  void SetFile(ParamFile *file) override { Raw::SetFile(file); }
  void AddToCheckValue(ParamCheckValueAccumulator &acc) const override { Raw::AddToCheckValue(acc); }
};

/// A string value entry.
template <>
class ParamValueSpec<ParamRawValue> final : public ParamValueBase<ParamRawValue>
{
public:
  explicit ParamValueSpec(const char *name = nullptr) : ParamValueBase(name) {}
  /// name="text"; (text writer).
  void SaveText(QOStream &out, int indent, const char *lineEnd) override;
  /// Type byte when saving, name, text (binarized format).
  void SerializeBin(SerializeBinStream &f) override;
};

/// An expression value entry.
template <>
class ParamValueSpec<ParamRawValueExpression> final : public ParamValueBase<ParamRawValueExpression>
{
public:
  explicit ParamValueSpec(const char *name = nullptr) : ParamValueBase(name) {}
  /// name=@"text"; (text writer).
  void SaveText(QOStream &out, int indent, const char *lineEnd) override;
  /// Type byte when saving, name, text (binarized format).
  void SerializeBin(SerializeBinStream &f) override;
};

/// A float value entry.
template <>
class ParamValueSpec<ParamRawValueFloat> final : public ParamValueBase<ParamRawValueFloat>
{
public:
  explicit ParamValueSpec(const char *name = nullptr) : ParamValueBase(name) {}
  /// name=%.8g; (text writer).
  void SaveText(QOStream &out, int indent, const char *lineEnd) override;
  /// Type byte when saving, name, float32 (binarized format).
  void SerializeBin(SerializeBinStream &f) override;
};

/// An int value entry.
template <>
class ParamValueSpec<ParamRawValueInt> final : public ParamValueBase<ParamRawValueInt>
{
public:
  explicit ParamValueSpec(const char *name = nullptr) : ParamValueBase(name) {}
  /// name=%d; (text writer).
  void SaveText(QOStream &out, int indent, const char *lineEnd) override;
  /// Type byte when saving, name, int32 (binarized format).
  void SerializeBin(SerializeBinStream &f) override;
};
