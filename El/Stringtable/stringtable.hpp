// Localized stringtables: tables of key/text pairs in the current language, the global list and the lookups.
#pragma once

#include "El/QStream/qStream.hpp"
#include "Es/Containers/array.hpp"
#include "Es/Containers/hashMap.hpp"
#include "Es/Strings/rString.hpp"

/// The text a lookup gives for a key that no table holds.
inline constexpr char MissingStringText[] = "!!! MISSING STRING";
/// The text LocalizeStringById gives for an id that was never registered.
inline constexpr char UnregisteredStringText[] = "!!! UNREGISTERED STRING";

/// The current language: the column of a comma-separated table and the language of a binarized
/// one that is loaded (compared ignoring case). Empty until the program sets it.
extern RString GCurrentLanguage;

/// Most characters kept of one comma-separated field; the rest of a longer field is dropped.
constexpr int CsvFieldMaxLength = 4095;

/// Reads one comma-separated field. Leading blanks (not CR or LF) are skipped. An unquoted
/// field runs to a comma, CR or LF (trailing blanks stay); a quoted one to its closing quote,
/// with "" for one quote and commas and line ends as ordinary characters; after the closing
/// quote the rest up to the delimiter is dropped. A comma is consumed; a line end is left to be
/// read, so at a line end (and at the end of data) every read gives an empty field.
RString ReadCsvField(QIStream &in);
/// Consumes the rest of the row: its fields (quoted ones may hold line ends) and the line end
/// after them (LF, CR LF or CR).
void SkipCsvRow(QIStream &in);

/// How a table's stream is parsed.
enum StringtableFormat
{
  StringtableFormatCsv = 0,       ///< comma-separated text (after preprocessing)
  StringtableFormatExternal = 1,  ///< the external parser hook (GStringtableExtParserFunctions)
  StringtableFormatBinarized = 2, ///< the binarized form (stringtableBinFormat.hpp)
};

/// One key with its text in the current language.
struct StringtableItem
{
  RString key;  ///< lookup key
  RString text; ///< text of the current language (may be empty)

  /// The key (for the table's map).
  const char *GetKey() const { return key; }
};

/// One named table. Keys compare ignoring the case of A-Z.
class Stringtable
{
public:
  typedef MapStringToClass<StringtableItem, AutoArray<StringtableItem>, MapClassTraitsNoCase<StringtableItem>> ItemMap;

  /// An empty table without a name, priority 0.
  Stringtable() : _priority(0.0f) {}
  Stringtable(const Stringtable &) = delete;
  Stringtable &operator=(const Stringtable &) = delete;

  /// @name Contents.
  /// @{
  /// Adds a pair; a key already in the table logs "Item %s listed twice" and the first text stays.
  void Add(const RString &key, const RString &text);
  /// The item of `key` (ignoring case), or null.
  const StringtableItem *Find(const char *key) const;
  /// Empties the table (its map goes back to 15 buckets).
  void Clear() { _items.Clear(true); }
  /// The items.
  const ItemMap &GetItems() const { return _items; }
  /// @}

  /// @name Name and priority.
  /// @{
  const RString &GetName() const { return _name; }
  void SetName(const RString &name) { _name = name; }
  float GetPriority() const { return _priority; }
  void SetPriority(float priority) { _priority = priority; }
  /// @}

  /// @name Parsing: each adds the pairs of the current language; false when nothing was loaded
  /// because the data or the language was refused (reported through the frame).
  /// @{
  /// Parses by `format` (other values: nothing, false).
  bool Parse(QIStream *in, StringtableFormat format);
  /// Comma-separated rows: a header row starting with LANGUAGE names the columns; other rows
  /// hold a key and one text per column; rows keyed COMMENT or empty are ignored. Rows before
  /// the header are skipped; without a header nothing is loaded (true, nothing reported).
  /// A language the header does not name logs "Unsupported language %s in stringtable" and
  /// takes the first column.
  bool ParseCsv(QIStream &in);
  /// The binarized form; see stringtableBinFormat.hpp for the layout and the messages.
  bool ParseBinarized(QIStream &in);
  /// @}

private:
  ItemMap _items;   ///< key -> text
  RString _name;    ///< table name, compared ignoring case
  float _priority;  ///< higher priorities are asked first
};

/// The loaded tables, in descending priority (the earlier added first among equal ones), and
/// the strings registered for lookup by number. No lock: loaded on one thread before others
/// read.
class StringtableList
{
public:
  StringtableList() = default;
  ~StringtableList() { Clear(); }
  StringtableList(const StringtableList &) = delete;
  StringtableList &operator=(const StringtableList &) = delete;

  /// Finds the table `name` (ignoring case) or inserts it by priority, then parses `in` into it.
  /// A found table with another priority reports an assertion and keeps its own; `clear`
  /// empties a found table first. False when the parse loaded nothing.
  bool AddTable(const RString &name, QIStream *in, float priority, bool clear, StringtableFormat format);
  /// Removes the first table named `name` (ignoring case).
  void RemoveTable(const RString &name);
  /// Removes all tables and all registered strings.
  void Clear();

  /// Number of tables.
  int Size() const { return _tables.Size(); }
  /// Table i, in lookup order.
  const Stringtable &operator[](int i) const { return *_tables[i]; }
  /// The table named `name` (ignoring case), or null.
  Stringtable *FindTable(const char *name) const;
  /// The item of `key` in the first table that holds it, or null; `table` (when given) is set
  /// to that table.
  const StringtableItem *FindItem(const char *key, const Stringtable **table = nullptr) const;

  /// Registers `key` of the table named "Global" for LocalizeStringById and returns its id.
  /// No such table: "Cannot register string %s - global stringtable not found", -1. A key that
  /// table lacks: "Cannot register unknown string %s", and the text "Missing string <key>" is
  /// registered. The text is copied now.
  int RegisterString(const RString &key);
  /// The registered item `id`, or null when there is none.
  const StringtableItem *GetRegistered(int id) const;

private:
  /// Index of the first table named `name` (ignoring case), -1 when none.
  int IndexOf(const char *name) const;

  AutoArray<Stringtable *> _tables;          ///< owned tables in lookup order
  AutoArray<StringtableItem> _registered;    ///< pairs registered by RegisterString
};

/// The process's tables.
extern StringtableList GStringtableList;

/// @name Lookups in GStringtableList (keys ignore case).
/// @{
/// The text of `key`; a miss logs "String %s not found" and gives "!!! MISSING STRING".
RString LocalizeString(const char *key);
/// The text of `key`; empty (null) on a miss, nothing logged.
RString FindLocalizedString(const char *key);
/// As FindLocalizedString; `tableName` is set to the name of the table that holds the key.
RString LocalizeStringWithTable(const char *key, RString &tableName);
/// "@key" gives LocalizeString(key); any other text is returned as it is.
RString LocalizeIfKey(const RString &text);
/// GStringtableList.RegisterString.
int RegisterStringtableString(const RString &key);
/// The registered text of `id`; an unknown id logs "String id %d is not registered" and gives
/// "!!! UNREGISTERED STRING".
RString LocalizeStringById(int id);
/// GStringtableList.RemoveTable.
void RemoveStringtable(const RString &name);
/// GStringtableList.Clear.
void ClearStringtables();
/// @}

/// A text that FormatLocalized takes as it is (localize 0) or as a key (localize 1).
struct LocalizableText
{
  RString text;     ///< the text or the key
  int localize = 0; ///< 1: `text` is a key for LocalizeString
};
typedef AutoArray<LocalizableText> LocalizableTextList;

/// Formats the first item with the others as arguments: "%s" takes the next argument's text
/// (nothing once they are used up), "%%" gives "%", a '%' before any other character is dropped.
/// An empty list reports "No localization format string" and gives the empty string.
RString FormatLocalized(const LocalizableTextList &items);
