// Array entries: the item interface IParamArrayValue, its kinds, the item list and ParamArray.
#pragma once

#include "El/ParamFile/paramValue.hpp"
#include "Es/Containers/array.hpp"
#include "Es/Types/refCount.hpp"

class ParamArrayValueArray;

/// One item of an array: a string, expression, float, int or a nested item list. Items are
/// reference-counted and shared between item lists.
class IParamArrayValue : public RefCount
{
public:
  /// The item as text: strings localized, expressions evaluated, numbers "%g" / "%d"; empty
  /// for a nested list.
  virtual RStringBanked GetValue() const = 0;
  /// The stored text (numbers formatted); empty for a nested list.
  virtual RString GetValueRaw() const = 0;
  /// As ParamEntry::GetFloat; 0.0 for a nested list.
  virtual float GetFloat() const = 0;
  /// As ParamEntry::GetInt; 0 for a nested list.
  virtual int GetInt() const = 0;
  /// As the value SetValue forms; a nested list ignores them.
  virtual void SetValue(int value) = 0;
  virtual void SetValue(float value) = 0;
  virtual void SetValue(const RString &value) = 0;
  /// Gives string and expression items (nested ones too) their file.
  virtual void SetFile(ParamFile *file) = 0;
  virtual bool IsTextValue() const { return false; }
  virtual bool IsFloatValue() const { return false; }
  virtual bool IsIntValue() const { return false; }
  virtual bool IsArrayValue() const { return false; }
  virtual bool IsExpression() const { return false; }
  /// Size of the item object.
  virtual int GetOwnSize() const = 0;
  /// Writes the item's text form (text writer).
  virtual void SaveText(QOStream &out, int indent, const char *lineEnd) const = 0;
  /// Loads or saves the item's binarized form (binarized format).
  virtual void SerializeBin(SerializeBinStream &f) = 0;
  /// Nested list: item i, or the shared empty item past the end. Other items: null.
  virtual const IParamArrayValue *GetItem(int i) const { return nullptr; }
  /// Nested list: the item count. Others: "Value not an array." (coded 3) and 0.
  virtual int GetItemCount() const;
  /// Feeds the item's check-value bytes (nested lists: every item in order).
  virtual void AddToCheckValue(ParamCheckValueAccumulator &acc) const = 0;
  /// Nested list: appends a string, int or float item. Others: "Value not an array.".
  virtual void AddValue(const RString &text);
  virtual void AddValue(int value);
  virtual void AddValue(float value);
  /// Nested list: appends an empty nested list and answers it. Others: "Value not an array.",
  /// null.
  virtual IParamArrayValue *AddArrayValue();
};

/// An item list: counted references to items, in order. Copying a list shares its items.
class ParamRawArray
{
public:
  typedef CountedRef<IParamArrayValue> ItemRef;

  /// Number of items.
  int GetItemCount() const { return _items.Size(); }
  /// Item i; past the end (or negative) the shared empty string item, without a message.
  const IParamArrayValue *GetItem(int i) const;
  /// Item i for changing; null past the end.
  IParamArrayValue *GetItemForChange(int i) const { return i >= 0 && i < _items.Size() ? _items[i].GetRef() : nullptr; }

  /// Removes every item.
  void Clear() { _items.Clear(); }
  /// Shares the items of `src`.
  void Assign(const ParamRawArray &src) { _items = src._items; }
  /// Appends a reference to `item`.
  void Add(IParamArrayValue *item);
  /// Appends a new string, int or float item; answers it.
  IParamArrayValue *AddValue(const RString &text);
  IParamArrayValue *AddValue(int value);
  IParamArrayValue *AddValue(float value);
  /// Appends a new expression item holding `text`; answers it.
  IParamArrayValue *AddExpression(const RString &text);
  /// Appends a new empty nested list; answers it.
  ParamArrayValueArray *AddArray();
  /// Removes item `index` when index < count; otherwise nothing.
  void Delete(int index);
  /// Pads with empty string items up to `index`, then sets item `index` through its own
  /// SetValue, or appends a new string item when it does not exist yet.
  void SetValue(int index, const RString &text);
  /// The same with SetValue(float) and a new float item.
  void SetValue(int index, float value);
  /// Gives every item its file.
  void SetFile(ParamFile *file);
  /// Feeds every item in order.
  void AddToCheckValue(ParamCheckValueAccumulator &acc) const;
  /// Item storage (capacity times the reference size) plus each item's own size.
  int GetAllocatedSize() const;
  /// Storage shrunk to the count.
  void Compact() { _items.SetCapacity(_items.Size()); }
  /// Capacity grown to `n` when smaller.
  void Reserve(int n)
  {
    if (_items.MaxSize() < n) _items.SetCapacity(n);
  }

  /// Parses a braced item list into this list (text parser); 0 or an error result.
  int Parse(QIStream &in, ParamFile *file);
  /// Writes the list at level `indent`: on one line when every item is a number, else one
  /// item a line (text writer).
  void SaveText(QOStream &out, int indent, const char *lineEnd) const;
  /// Loads or saves the item count and the items (binarized format).
  void SerializeBin(SerializeBinStream &f);

protected:
  AutoArray<ItemRef> _items; ///< the items, shared references
};

template <class Raw>
class ParamArrayValueSpec;

/// The item side of a raw value: every IParamArrayValue operation forwards to it. The final
/// classes are the four ParamArrayValueSpec specializations below.
template <class Raw>
class ParamArrayValueBase : public IParamArrayValue, public Raw
{
public:
  RStringBanked GetValue() const override { return Raw::GetValue(); }
  RString GetValueRaw() const override { return Raw::GetValueRaw(); }
  float GetFloat() const override { return Raw::GetFloat(); }
  int GetInt() const override { return Raw::GetInt(); }
  void SetValue(int value) override { Raw::SetValue(value); }
  void SetValue(float value) override { Raw::SetValue(value); }
  void SetValue(const RString &value) override { Raw::SetValue(value); }
  void SetFile(ParamFile *file) override { Raw::SetFile(file); }
  bool IsTextValue() const override { return Raw::IsText; }
  bool IsFloatValue() const override { return Raw::IsFloat; }
  bool IsIntValue() const override { return Raw::IsInt; }
  bool IsExpression() const override { return Raw::IsExpr; }
  int GetOwnSize() const override { return static_cast<int>(sizeof(ParamArrayValueSpec<Raw>)); }
  void AddToCheckValue(ParamCheckValueAccumulator &acc) const override { Raw::AddToCheckValue(acc); }
};

/// A string item.
template <>
class ParamArrayValueSpec<ParamRawValue> final : public ParamArrayValueBase<ParamRawValue>
{
public:
  /// Quoted, escaped text (text writer).
  void SaveText(QOStream &out, int indent, const char *lineEnd) const override;
  /// Type byte when saving, then the text (binarized format).
  void SerializeBin(SerializeBinStream &f) override;
};

/// An expression item.
template <>
class ParamArrayValueSpec<ParamRawValueExpression> final : public ParamArrayValueBase<ParamRawValueExpression>
{
public:
  /// "@" and the quoted, escaped text (text writer).
  void SaveText(QOStream &out, int indent, const char *lineEnd) const override;
  /// Type byte when saving, then the text (binarized format).
  void SerializeBin(SerializeBinStream &f) override;
};

/// A float item.
template <>
class ParamArrayValueSpec<ParamRawValueFloat> final : public ParamArrayValueBase<ParamRawValueFloat>
{
public:
  /// "%.8g" (text writer).
  void SaveText(QOStream &out, int indent, const char *lineEnd) const override;
  /// Type byte when saving, then float32 (binarized format).
  void SerializeBin(SerializeBinStream &f) override;
};

/// An int item.
template <>
class ParamArrayValueSpec<ParamRawValueInt> final : public ParamArrayValueBase<ParamRawValueInt>
{
public:
  /// "%d" (text writer).
  void SaveText(QOStream &out, int indent, const char *lineEnd) const override;
  /// Type byte when saving, then int32 (binarized format).
  void SerializeBin(SerializeBinStream &f) override;
};

/// A nested item list `{...}`.
class ParamArrayValueArray final : public IParamArrayValue
{
public:
  /// The nested items.
  ParamRawArray &GetItems() { return _value; }
  const ParamRawArray &GetItems() const { return _value; }

  RStringBanked GetValue() const override { return RStringBanked(); }
  RString GetValueRaw() const override { return RString(); }
  float GetFloat() const override { return 0.0f; }
  int GetInt() const override { return 0; }
  void SetValue(int) override {}
  void SetValue(float) override {}
  void SetValue(const RString &) override {}
  void SetFile(ParamFile *file) override { _value.SetFile(file); }
  bool IsArrayValue() const override { return true; }
  int GetOwnSize() const override { return static_cast<int>(sizeof(*this)); }
  /// The list at level `indent` + 1 (text writer).
  void SaveText(QOStream &out, int indent, const char *lineEnd) const override;
  /// Type byte when saving, then the count and the items (binarized format).
  void SerializeBin(SerializeBinStream &f) override;
  const IParamArrayValue *GetItem(int i) const override { return _value.GetItem(i); }
  int GetItemCount() const override { return _value.GetItemCount(); }
  void AddToCheckValue(ParamCheckValueAccumulator &acc) const override { _value.AddToCheckValue(acc); }
  void AddValue(const RString &text) override { _value.AddValue(text); }
  void AddValue(int value) override { _value.AddValue(value); }
  void AddValue(float value) override { _value.AddValue(value); }
  IParamArrayValue *AddArrayValue() override;

private:
  ParamRawArray _value; ///< the nested items
};

/// The shared empty string item that GetItem answers past the end of a list.
const IParamArrayValue &ParamEmptyArrayItem();
/// The shared empty string item that operator[] answers on an entry that is not an array.
const IParamArrayValue &ParamEmptyArrayItemNotArray();

/// An array member: a named item list with an access level.
class ParamArray final : public ParamEntry, public ParamRawArray
{
public:
  explicit ParamArray(const char *name = nullptr) : ParamEntry(name), _access(PADefault) {}

  /// The item list.
  ParamRawArray &GetItems() { return *this; }
  const ParamRawArray &GetItems() const { return *this; }

  bool IsArray() const override { return true; }
  int GetOwnSize() const override { return static_cast<int>(sizeof(*this)); }
  int GetAllocatedSize() const override { return ParamRawArray::GetAllocatedSize(); }
  void SetAccess(int level) override { _access = level; }
  int GetAccess() const override { return _access; }
  /// Not refused by the access level.
  void SetValue(int index, int value) override { ParamRawArray::SetValue(index, static_cast<float>(value)); }
  void SetValue(int index, float value) override { ParamRawArray::SetValue(index, value); }
  void SetValue(int index, const RString &value) override { ParamRawArray::SetValue(index, value); }
  using ParamEntry::SetValue;
  void SetFile(ParamFile *file) override { ParamRawArray::SetFile(file); }
  /// Removes all items (not refused by the access level).
  void Clear() override { ParamRawArray::Clear(); }
  /// Append only at PADefault or PAReadWrite; otherwise "Attempt to modify add-only item %s"
  /// or "Attempt to modify read-only item %s" (the array's name) and nothing appended.
  void AddValue(const RString &text) override;
  void AddValue(int value) override;
  void AddValue(float value) override;
  IParamArrayValue *AddArrayValue() override;
  /// Item `index`; past the end "Config: '%s' array does not have %d entries." first.
  const IParamArrayValue &operator[](int index) const override;
  int Size() const override { return GetItemCount(); }
  void DeleteValue(int index) override { ParamRawArray::Delete(index); }
  using ParamEntry::Delete;
  /// name[]={...}; (text writer).
  void SaveText(QOStream &out, int indent, const char *lineEnd) override;
  /// Name, then the item list (binarized format; the type byte belongs to the class body).
  void SerializeBin(SerializeBinStream &f) override;
  void Compact() override { ParamRawArray::Compact(); }
  void ReserveArrayElements(int n) override { ParamRawArray::Reserve(n); }
  void AddToCheckValue(ParamCheckValueAccumulator &acc) const override { ParamRawArray::AddToCheckValue(acc); }

private:
  /// False (reported) when the access level refuses appending.
  bool CanAppend() const;

  int _access; ///< access level, PADefault at first
};
