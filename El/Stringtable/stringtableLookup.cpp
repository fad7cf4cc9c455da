// Lookups in the global stringtable list: by key, by registered number, "@key" texts and localized formats.
#include "El/Stringtable/stringtable.hpp"

#include <string>

#include "Es/Framework/appFrame.hpp"
#include "Es/Strings/formatText.hpp"

// Searches every table in GStringtableList for the key. A missing key is logged and answered with
// MissingStringText rather than an empty text, so the gap shows on screen.
RString LocalizeString(const char *key)
{
  if (const StringtableItem *item = GStringtableList.FindItem(key)) return item->text;
  FrameLogError("String %s not found", key);
  return RString(MissingStringText);
}

// This variant does not log: a missing key gives an empty RString, so a caller can test for
// presence without an error report.
RString FindLocalizedString(const char *key)
{
  const StringtableItem *item = GStringtableList.FindItem(key);
  return item ? item->text : RString();
}

// tableName is written only when the key is found; on a miss it keeps whatever the caller passed
// in, and the answer is an empty text.
RString LocalizeStringWithTable(const char *key, RString &tableName)
{
  const Stringtable *table = nullptr;
  const StringtableItem *item = GStringtableList.FindItem(key, &table);
  if (!item) return RString();
  tableName = table->GetName();
  return item->text;
}

// Only a leading '@' marks a key. For example, "@title" is looked up as "title" through
// LocalizeString, and "title" is returned as it stands.
RString LocalizeIfKey(const RString &text)
{
  if (text.Data()[0] == '@') return LocalizeString(text.Data() + 1);
  return text;
}

// Copies the text out of the table named "Global" when the key is registered. The index Append
// gives is the id that LocalizeStringById takes. An unknown key still gets an id, holding "Missing
// string <key>"; the answer is -1 only when Global is absent or Append cannot grow.
int StringtableList::RegisterString(const RString &key)
{
  const Stringtable *global = FindTable("Global");
  if (!global)
  {
    FrameLogError("Cannot register string %s - global stringtable not found", key.Data());
    return -1;
  }
  StringtableItem registered;
  registered.key = key;
  if (const StringtableItem *item = global->Find(key))
    registered.text = item->text;
  else
  {
    FrameLogError("Cannot register unknown string %s", key.Data());
    registered.text = FormatText("Missing string %s", key.Data());
  }
  return _registered.Append(registered);
}

const StringtableItem *StringtableList::GetRegistered(int id) const
{
  // An id outside [0, Size) gives null. For example, the -1 of a failed RegisterString ends here
  // and is reported by LocalizeStringById.
  return id >= 0 && id < _registered.Size() ? &_registered[id] : nullptr;
}

int RegisterStringtableString(const RString &key) { return GStringtableList.RegisterString(key); }

RString LocalizeStringById(int id)
{
  if (const StringtableItem *item = GStringtableList.GetRegistered(id)) return item->text;
  FrameLogError("String id %d is not registered", id);
  return RString(UnregisteredStringText);
}

void RemoveStringtable(const RString &name) { GStringtableList.RemoveTable(name); }

void ClearStringtables() { GStringtableList.Clear(); }

// The first item is the format. Each %s takes the next item's text in order, localized when its
// localize flag is 1.
RString FormatLocalized(const LocalizableTextList &items)
{
  if (items.Size() == 0)
  {
    FrameReportErrorAt("El\\Stringtable\\stringtable", 634, "No localization format string");
    return RString();
  }
  auto textOf = [](const LocalizableText &item) { return item.localize == 1 ? LocalizeString(item.text) : item.text; };
  RString format = textOf(items[0]);
  std::string result;
  int next = 1;
  for (const char *c = format.Data(); *c; ++c)
  {
    if (*c != '%')
    {
      result += *c;
      continue;
    }
    if (!*++c) break; // a '%' at the end is dropped
    if (*c == 's')
    {
      // A %s with no item left inserts nothing, and items beyond the last %s are unused. For
      // example, "%s and %s" with the single item "x" gives "x and ".
      if (next < items.Size()) result += textOf(items[next++]).Data();
    }
    else
      result += *c; // "%%" and '%' before any other character give the character
  }
  return RString(result.c_str());
}
