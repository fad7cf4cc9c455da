// ParamEntry: the common interface of configuration entries, access levels, lookup results.
#pragma once

#include "El/ParamFile/paramEntryRef.hpp"
#include "Es/Strings/bString.hpp"
#include "Es/Strings/rString.hpp"

class ParamEntry;
class ParamClass;
class ParamClassPlaceholder;
class ParamFile;
class IParamArrayValue;
class IParamClassSource;
class QOStream;
class QIStream;
class SerializeBinStream;

/// Access levels of classes and arrays (signed 32-bit).
enum ParamAccess
{
  PADefault = -1,        ///< not set; a class inherits its level (ParamClass::InheritAccess)
  PAReadWrite = 0,       ///< anything may change
  PAAddOnly = 1,         ///< members and items may be added, not changed
  PAReadOnly = 2,        ///< nothing may change
  PAReadOnlyChecked = 3, ///< read-only and part of the check value
};

/// Receives the bytes of a tree's check value (ParamEntry::AddToCheckValue). What it computes
/// from them is the caller's choice; the library fixes only the order and content of the bytes.
class ParamCheckValueAccumulator
{
public:
  virtual ~ParamCheckValueAccumulator() = default;
  /// Takes `length` more bytes.
  virtual void Add(const void *bytes, int length) = 0;
};

/// Base of every configuration entry: a named node of the class tree. Every operation exists
/// on every entry; used on an entry of the wrong kind it reports through the frame (coded
/// error 3 with the entry's context path) and answers a fixed harmless result, documented per
/// operation as "wrong kind". Entries are not copied.
class ParamEntry
{
public:
  /// An entry named `name` (banked); unnamed for an empty name.
  explicit ParamEntry(const char *name = nullptr);
  /// Entries are not copied: builds an unnamed entry and reports "Not supported".
  ParamEntry(const ParamEntry &src);
  ParamEntry &operator=(const ParamEntry &) = delete;
  virtual ~ParamEntry() = default;

  /// @name Name and context
  /// @{
  /// The name (banked); empty for unnamed entries.
  const RStringBanked &GetName() const { return _name; }
  /// Renames the entry (the binarized reader names entries after making them).
  void SetName(const RStringBanked &name) { _name = name; }
  /// The path that names the entry in messages: names joined by "/" through the enclosing
  /// loaded classes up to the file, ending in "/" (f/A/B/) or, with `member`, in "." and the
  /// member (f/A/B.x). Each step is cut to 511 chars.
  RString GetContext(const char *member = nullptr) const;
  /// @}

  /// @name Kind and class sources
  /// @{
  /// Takes the class source, offset and size of the loaded class `from`. Default: reports
  /// "Cannot set entry owner".
  virtual void CopySource(const ParamEntry &from);
  /// Gives the entry a class source (recursive: to nested classes too). Default: reports
  /// "Cannot set entry owner".
  virtual void SetSource(IParamClassSource *source, bool recursive);
  /// True for classes, declarations, deletion records, placeholders and the error entry.
  virtual bool IsClass() const { return false; }
  /// False for declarations and deletion records.
  virtual bool IsDefined() const { return true; }
  /// True for deletion records.
  virtual bool IsDelete() const { return false; }
  /// The class behind the entry: a class answers itself; a placeholder reports "Cannot get
  /// interface of unloaded class" and answers null; other entries null.
  virtual ParamClass *GetClassInterface() const { return nullptr; }
  /// The entry as a loaded class, or null.
  virtual ParamClass *GetLoadedClass() const { return nullptr; }
  /// The entry as a placeholder of an unloaded class body, or null.
  virtual const ParamClassPlaceholder *AsPlaceholder() const { return nullptr; }
  virtual ParamClassPlaceholder *AsPlaceholder() { return nullptr; }
  /// Takes the class out of streaming (drops its class source). Default: reports "Cannot set
  /// entry streaming".
  virtual void SetNoStreaming(bool recursive);
  virtual bool IsArray() const { return false; }
  /// True for string and expression values.
  virtual bool IsTextValue() const { return false; }
  virtual bool IsFloatValue() const { return false; }
  virtual bool IsIntValue() const { return false; }
  virtual bool IsExpression() const { return false; }
  /// True only for the error entry (GEntryError).
  virtual bool IsError() const { return false; }
  /// @}

  /// @name Memory and access
  /// @{
  /// Size of the entry object itself.
  virtual int GetOwnSize() const = 0;
  /// What the entry holds beyond its own object. Default: 0.
  virtual int GetAllocatedSize() const { return 0; }
  /// Stores the access level (classes and arrays). Default: nothing.
  virtual void SetAccess(int level) {}
  /// Stores the level here and in every nested entry (classes). Default: nothing.
  virtual void SetAccessRecursive(int level) {}
  /// The stored access level; -1 (PADefault) for entries without one.
  virtual int GetAccess() const { return PADefault; }
  /// @}

  /// @name Class source queries (classes; others report "Not supported")
  /// @{
  virtual IParamClassSource *GetSource() const;
  virtual RString GetOwnerName() const;
  virtual RString GetSourceDebugName() const;
  /// Whether the entry passes `test` with all its enclosing classes. Default: reports
  /// "ParamEntry does not know if it is visible" and answers true.
  virtual bool IsVisible(const IParamVisibleTest &test) const;
  /// @}

  /// @name Values (values; wrong kind: "'%s' is not a value", empty / 0 / null)
  /// @{
  /// A new value entry of the same kind, name and stored value, without an owning file.
  virtual ParamEntry *CloneValue() const;
  /// The value as text: strings localized ("$STR..."), expressions evaluated, numbers
  /// formatted ("%g", "%d").
  virtual RStringBanked GetValue() const;
  /// The same text as GetValue.
  virtual RString GetValueString() const;
  /// The value as a float (texts parsed or evaluated).
  virtual float GetFloat() const;
  /// The value as an int (floats rounded to nearest, halves to even).
  virtual int GetInt() const;
  /// GetInt != 0 (a float: its rounded value != 0).
  virtual bool GetBool() const;
  /// The same as GetInt.
  virtual int GetIntValue() const;
  /// The stored text without localizing or evaluating; numbers formatted.
  virtual RString GetValueRaw() const;
  /// The same text as GetValue.
  virtual RString GetValueText() const;
  /// Item `index` of an array := value (see ParamRawArray::SetValue). Wrong kind:
  /// "SetValue: '%s' not an array".
  virtual void SetValue(int index, int value);
  virtual void SetValue(int index, float value);
  virtual void SetValue(int index, const RString &value);
  /// The value := `value`, converted to the entry's kind.
  virtual void SetValue(int value);
  virtual void SetValue(float value);
  virtual void SetValue(const RString &value);
  /// Gives string and expression values (in classes and arrays: all nested ones) their file.
  virtual void SetFile(ParamFile *file) = 0;
  /// @}

  /// @name Class members (classes; wrong kind: "'%s' is not a class ('%s' accessed)")
  /// @{
  virtual void Add(const RString &name, int value);
  virtual void Add(const RString &name, float value);
  virtual void Add(const RString &name, const RString &value);
  /// A member class (made when missing), locked; null when refused.
  virtual ParamClassRef AddClass(const RString &name, bool guaranteedUnique = false, bool declarationOnly = false);
  /// A member array (an existing one is emptied), with its owner locked.
  virtual ParamEntryRef AddArray(const RString &name);
  /// Removes all items (arrays) or everything (files). Wrong kind: "'%s' is not an array.".
  virtual void Clear();
  virtual void Delete(const RString &name);
  /// @}

  /// @name Array items (arrays; wrong kind: "'%s' is not an array.")
  /// @{
  virtual void AddValue(const RString &text);
  virtual void AddValue(int value);
  virtual void AddValue(float value);
  /// Appends an empty nested item list and answers it; null when refused.
  virtual IParamArrayValue *AddArrayValue();
  /// @}

  /// @name Class access (classes; wrong kind: "'%s' is not a class.")
  /// @{
  virtual int GetEntryCount() const;
  /// Member `index` (loaded first), with this class locked as owner. Wrong kind: error ref.
  virtual ParamEntryRef GetEntry(int index) const;
  /// Builds the member-name index.
  virtual void OptimizeFind();
  /// @}

  /// @name Array access
  /// @{
  /// Item `index`; past the end reported ("Config: '%s' array does not have %d entries.") and
  /// answered with the shared empty item. Wrong kind: "[]: '%s' not an array".
  virtual const IParamArrayValue &operator[](int index) const;
  /// Item count. Wrong kind: "Size: '%s' not an array", 0.
  virtual int Size() const;
  /// Removes item `index` when it exists. Wrong kind: "DeleteValue: '%s' not an array".
  virtual void DeleteValue(int index);
  /// @}

  /// @name Lookup (classes; wrong kind: "'%s' is not a class ('%s' accessed)")
  /// @{
  /// Own members only.
  virtual ParamEntryRef FindEntryNoInheritance(const char *name, const IParamVisibleTest &test = *GAllVisible) const;
  /// Own members, then the base chain; never the enclosing classes.
  virtual ParamEntryRef FindEntry(const char *name, const IParamVisibleTest &test = *GAllVisible) const;
  /// Whether the name is visible here, in the base chain or (without a base) outside. Wrong
  /// kind: false.
  virtual bool HasVisibleEntry(const char *name, const IParamVisibleTest &test = *GAllVisible) const;
  /// The deepest class of a "/"-separated path of classes. Wrong kind: empty reference.
  virtual ParamEntryRef FindEntryPath(const char *path) const;
  /// FindEntry with every member visible; a miss reports "No entry '%s'." and answers the
  /// error reference (GEntryError). Wrong kind: error reference.
  virtual ParamEntryRef LookupEntry(const char *name) const;
  /// Makes the bodies that a lookup of `name` needs ready. Wrong kind: true.
  virtual bool RequestEntry(const char *name, bool withBases);
  /// The enclosing class, locked. Wrong kind: empty reference.
  virtual ParamEntryRef GetParent() const;
  /// The base class, locked. Wrong kind: empty reference.
  virtual ParamEntryRef GetBase() const;
  /// @}

  /// @name Text, binarized form, storage and check value
  /// @{
  /// Writes the entry's text form at indentation `indent`, ending lines with `lineEnd`
  /// (implemented with the text writer). Default: nothing.
  virtual void SaveText(QOStream &out, int indent, const char *lineEnd) {}
  /// Loads or saves the entry's binarized form (implemented with the binarized format).
  virtual void SerializeBin(SerializeBinStream &f) = 0;
  /// Shrinks member or item storage to the count. Default: nothing.
  virtual void Compact() {}
  /// Grows the member capacity to `n` (classes). Default: nothing.
  virtual void ReserveEntries(int n) {}
  /// Grows the item capacity to `n` (arrays). Default: nothing.
  virtual void ReserveArrayElements(int n) {}
  /// Feeds the entry's check-value bytes to `acc`: texts without terminator, numbers as their
  /// 4 bytes in memory order, arrays item by item; classes choose their members.
  virtual void AddToCheckValue(ParamCheckValueAccumulator &acc) const = 0;
  /// Whether the entry takes part in the check value. Default: false.
  virtual bool HasCheckValue() const { return false; }
  /// @}

protected:
  /// @name Wrong-kind reports (coded error 3 with GetContext()).
  /// @{
  void ReportNotClass(const char *name) const;
  void ReportNotClass() const;
  void ReportNotValue() const;
  void ReportNotArray() const;
  /// @}

  RStringBanked _name; ///< entry name, empty when unnamed
};
