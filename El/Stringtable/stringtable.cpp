// Stringtable contents and parsing by format; the global list of tables in priority order.
#include "El/Stringtable/stringtable.hpp"

#include "El/Stringtable/stringtableLoad.hpp"
#include "Es/Framework/appFrame.hpp"
#include "Es/Globals/globalsOrder.hpp"
#include "Es/Strings/asciiNoCase.hpp"

/// Source name of this unit's assertions.
static const char StringtableSource[] = "El\\Stringtable\\stringtable";

// Both globals are file-scope objects in the stream library's place in the global order
// (GS_GLOBAL_ORDER), and GCurrentLanguage is empty until the program sets it.
StringtableList GStringtableList GS_GLOBAL_ORDER(GlobalsOrderStreamLibrary);
RString GCurrentLanguage GS_GLOBAL_ORDER(GlobalsOrderStreamLibrary);

void Stringtable::Add(const RString &key, const RString &text)
{
  // A second Add of a key only logs, so the text from the table's first row for that key is the
  // one kept.
  if (ItemMap::NotNull(_items.Find(key)))
  {
    FrameLogError("Item %s listed twice", key.Data());
    return;
  }
  StringtableItem item;
  item.key = key;
  item.text = text;
  _items.Insert(item);
}

const StringtableItem *Stringtable::Find(const char *key) const
{
  const StringtableItem *item = _items.Find(key);
  // A miss is a value that ItemMap::IsNull recognises, not necessarily nullptr; it is turned into
  // nullptr so callers can test the pointer.
  return ItemMap::IsNull(item) ? nullptr : item;
}

bool Stringtable::Parse(QIStream *in, StringtableFormat format)
{
  switch (format)
  {
  case StringtableFormatCsv:
    in->Prefetch(-2);
    return ParseCsv(*in);
  case StringtableFormatExternal:
    in->Prefetch(-2);
    // The external parser gets the current language itself; its refusal is reported here as an
    // unsupported language.
    if (GStringtableExtParserFunctions->Parse(*in, *this, GCurrentLanguage)) return true;
    FrameLogError("Unsupported language %s in stringtable", GCurrentLanguage.Data());
    return false;
  case StringtableFormatBinarized:
    return ParseBinarized(*in);
  }
  // Reached only for a value outside the enum: nothing is parsed.
  return false;
}

int StringtableList::IndexOf(const char *name) const
{
  for (int i = 0; i < _tables.Size(); ++i)
    if (AsciiEqualsNoCase(_tables[i]->GetName(), name)) return i;
  return -1;
}

Stringtable *StringtableList::FindTable(const char *name) const
{
  int index = IndexOf(name);
  return index >= 0 ? _tables[index] : nullptr;
}

bool StringtableList::AddTable(const RString &name, QIStream *in, float priority, bool clear, StringtableFormat format)
{
  Stringtable *table = FindTable(name);
  if (table)
  {
    // The mismatch is reported but the table keeps its old priority and place, so the order is not
    // resorted.
    if (table->GetPriority() != priority)
      FrameReportAssertAt(StringtableSource, 334, "table.GetPriority() == priority");
    if (clear) table->Clear();
  }
  else
  {
    // Stops at the first table of strictly lower priority, so equal priorities stay in the order
    // they were added: with priorities 5, 3, 3, 1 a new 3 goes to index 3, before the 1.
    int index = 0;
    while (index < _tables.Size() && !(_tables[index]->GetPriority() < priority)) ++index;
    // Grows the array by one, then shifts the tail right by one so slot `index` is free; a failed
    // append leaves the list unchanged.
    if (_tables.Append(nullptr) < 0) return false;
    for (int i = _tables.Size() - 1; i > index; --i) _tables[i] = _tables[i - 1];
    table = new Stringtable;
    table->SetName(name);
    table->SetPriority(priority);
    _tables[index] = table;
  }
  // A new table stays in the list even when this parse fails, empty.
  return table->Parse(in, format);
}

void StringtableList::RemoveTable(const RString &name)
{
  int index = IndexOf(name);
  if (index < 0) return;
  delete _tables[index];
  _tables.RemoveRange(index, 1);
}

void StringtableList::Clear()
{
  for (Stringtable *table : _tables) delete table;
  _tables.Clear();
  // Registered strings hold copied texts, so they are dropped here too.
  _registered.Clear();
}

const StringtableItem *StringtableList::FindItem(const char *key, const Stringtable **table) const
{
  // Tables are scanned in lookup order, so a higher-priority table's text for a key wins over a
  // lower one's.
  for (const Stringtable *candidate : _tables)
  {
    const StringtableItem *item = candidate->Find(key);
    if (!item) continue;
    if (table) *table = candidate;
    return item;
  }
  return nullptr;
}
