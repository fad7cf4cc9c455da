// Array items, item lists and array entries: appending, indexed writes and the access checks.
#include "El/ParamFile/paramArray.hpp"

#include "El/ParamFile/paramReport.hpp"

namespace
{
// StringItem is the string kind of array item; the empty items below and every padding item are of
// this kind.
typedef ParamArrayValueSpec<ParamRawValue> StringItem;

void ReportValueNotArray() { FrameReportErrorCoded(ParamErrorCode, "Value not an array."); }
} // namespace

const IParamArrayValue &ParamEmptyArrayItem()
{
  // Function-local static built on the first call and held by a counted reference for the rest of
  // the program, so the returned reference stays valid; every list hands out this same object past
  // its end.
  static const CountedRef<IParamArrayValue> item(new StringItem);
  return *item;
}

const IParamArrayValue &ParamEmptyArrayItemNotArray()
{
  // A second static object, separate from the one above, with the same empty string content.
  static const CountedRef<IParamArrayValue> item(new StringItem);
  return *item;
}

// ---------------------------------------------------------------------------------------------
// IParamArrayValue defaults: only nested lists hold items

int IParamArrayValue::GetItemCount() const
{
  // Default for every item except a nested list: it reports and counts as holding no items.
  ReportValueNotArray();
  return 0;
}

void IParamArrayValue::AddValue(const RString &) { ReportValueNotArray(); }
void IParamArrayValue::AddValue(int) { ReportValueNotArray(); }
void IParamArrayValue::AddValue(float) { ReportValueNotArray(); }

IParamArrayValue *IParamArrayValue::AddArrayValue()
{
  ReportValueNotArray();
  return nullptr;
}

// A nested list appends through its own item list, so the new empty list is owned by the nested
// item.
IParamArrayValue *ParamArrayValueArray::AddArrayValue() { return _value.AddArray(); }

// ---------------------------------------------------------------------------------------------
// ParamRawArray

const IParamArrayValue *ParamRawArray::GetItem(int i) const
{
  // Out-of-range indexes, negative ones included, give the shared empty item without a message;
  // ParamArray::operator[] adds the message.
  if (i < 0 || i >= _items.Size()) return &ParamEmptyArrayItem();
  return _items[i].GetRef();
}

// The counted reference takes ownership, so the raw pointers the AddX methods return stay valid
// while the list holds the item.
void ParamRawArray::Add(IParamArrayValue *item) { _items.Append(ItemRef(item)); }

IParamArrayValue *ParamRawArray::AddValue(const RString &text)
{
  auto *item = new StringItem;
  item->SetValue(text);
  Add(item);
  return item;
}

IParamArrayValue *ParamRawArray::AddValue(int value)
{
  auto *item = new ParamArrayValueSpec<ParamRawValueInt>;
  item->SetValue(value);
  Add(item);
  return item;
}

IParamArrayValue *ParamRawArray::AddValue(float value)
{
  auto *item = new ParamArrayValueSpec<ParamRawValueFloat>;
  item->SetValue(value);
  Add(item);
  return item;
}

IParamArrayValue *ParamRawArray::AddExpression(const RString &text)
{
  auto *item = new ParamArrayValueSpec<ParamRawValueExpression>;
  item->SetValue(text);
  Add(item);
  return item;
}

ParamArrayValueArray *ParamRawArray::AddArray()
{
  auto *item = new ParamArrayValueArray;
  Add(item);
  return item;
}

void ParamRawArray::Delete(int index)
{
  // Out-of-range indexes are ignored silently; the items behind a removed one move down by one.
  if (index >= 0 && index < _items.Size()) _items.RemoveRange(index, 1);
}

void ParamRawArray::SetValue(int index, const RString &text)
{
  while (_items.Size() < index) AddValue(RString());
  // Example: with 2 items and index 4, the loop appends empty string items at 2 and 3, then
  // GetItemForChange(4) is null, so the text is appended as item 4. With index 1, the existing
  // item keeps its kind and converts the text through its own SetValue.
  if (IParamArrayValue *item = GetItemForChange(index))
    item->SetValue(text);
  else
    AddValue(text);
}

void ParamRawArray::SetValue(int index, float value)
{
  while (_items.Size() < index) AddValue(RString());
  // Padding uses string items here too; only the item at `index` is created as a float.
  if (IParamArrayValue *item = GetItemForChange(index))
    item->SetValue(value);
  else
    AddValue(value);
}

void ParamRawArray::SetFile(ParamFile *file)
{
  for (ItemRef &item : _items) item->SetFile(file);
}

void ParamRawArray::AddToCheckValue(ParamCheckValueAccumulator &acc) const
{
  for (const ItemRef &item : _items) item->AddToCheckValue(acc);
}

int ParamRawArray::GetAllocatedSize() const
{
  // Counts capacity, not size; an item shared by two lists is counted by each list that refers to
  // it.
  int size = _items.MaxSize() * static_cast<int>(sizeof(ItemRef));
  for (const ItemRef &item : _items) size += item->GetOwnSize();
  return size;
}

// ---------------------------------------------------------------------------------------------
// ParamArray

bool ParamArray::CanAppend() const
{
  // Appending is allowed only at PADefault and PAReadWrite, so PAAddOnly refuses appends as well;
  // the message only names the level.
  if (_access == PADefault || _access == PAReadWrite) return true;
  if (_access == PAAddOnly)
    FrameLogError("Attempt to modify add-only item %s", GetName().Data());
  else
    FrameLogError("Attempt to modify read-only item %s", GetName().Data());
  return false;
}

void ParamArray::AddValue(const RString &text)
{
  if (CanAppend()) ParamRawArray::AddValue(text);
}

void ParamArray::AddValue(int value)
{
  if (CanAppend()) ParamRawArray::AddValue(value);
}

void ParamArray::AddValue(float value)
{
  if (CanAppend()) ParamRawArray::AddValue(value);
}

// Returns null when refused, the same answer a non-list item gives.
IParamArrayValue *ParamArray::AddArrayValue() { return CanAppend() ? ParamRawArray::AddArray() : nullptr; }

const IParamArrayValue &ParamArray::operator[](int index) const
{
  // Only indexes at or past the count are reported; e.g. with 3 items, index 5 reports "does not
  // have 6 entries" and then answers the shared empty item.
  if (index >= GetItemCount())
    FrameReportErrorCoded(ParamErrorCode, "Config: '%s' array does not have %d entries.", GetName().Data(), index + 1);
  return *GetItem(index);
}
