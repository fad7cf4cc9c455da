// Lookup results and visibility: ParamEntryRef, ParamClassRef and the visibility test.
#pragma once

class ParamEntry;
class ParamClass;

/// Decides which members a lookup may see.
class IParamVisibleTest
{
public:
  virtual ~IParamVisibleTest() = default;
  /// True when member `entry` of class `owner` may be seen.
  virtual bool IsVisible(const ParamClass &owner, const ParamEntry &entry) const = 0;
  /// True when the outermost class `root` may be seen.
  virtual bool IsRootVisible(const ParamClass &root) const = 0;
};

/// The test that sees everything.
class ParamEntryAllVisible : public IParamVisibleTest
{
public:
  constexpr ParamEntryAllVisible() = default;
  bool IsVisible(const ParamClass &, const ParamEntry &) const override { return true; }
  bool IsRootVisible(const ParamClass &) const override { return true; }
};

/// Points at one static ParamEntryAllVisible; every lookup of the library passes it.
extern IParamVisibleTest *const GAllVisible;

/// The result of a lookup: the entry found and the class that owns the answer, on which the
/// reference holds one lock (ParamClass::Lock) until it is released or replaced. An empty
/// reference has both pointers null; the error reference has GEntryError as both.
class ParamEntryRef
{
public:
  /// Empty.
  ParamEntryRef() : _owner(nullptr), _entry(nullptr) {}
  /// Locks `owner` (when not null) and refers to `entry`.
  ParamEntryRef(ParamClass *owner, ParamEntry *entry);
  ParamEntryRef(const ParamEntryRef &src);
  ParamEntryRef(ParamEntryRef &&src) noexcept : _owner(src._owner), _entry(src._entry)
  {
    src._owner = nullptr;
    src._entry = nullptr;
  }
  ParamEntryRef &operator=(const ParamEntryRef &src);
  ParamEntryRef &operator=(ParamEntryRef &&src) noexcept;
  /// Unlocks the owner.
  ~ParamEntryRef() { Reset(); }

  /// The error reference: GEntryError, locked, as owner and entry.
  static ParamEntryRef Error();

  /// Unlocks the owner; the reference becomes empty.
  void Reset();
  /// The entry (null when empty).
  ParamEntry *GetEntry() const { return _entry; }
  /// The locked owner (null when empty).
  ParamClass *GetOwner() const { return _owner; }
  ParamEntry *operator->() const { return _entry; }
  ParamEntry &operator*() const { return *_entry; }
  bool IsNull() const { return _entry == nullptr; }
  bool NotNull() const { return _entry != nullptr; }
  /// The entry as a loaded class, or null.
  ParamClass *GetClass() const;

private:
  ParamClass *_owner; ///< holds one lock, null when empty
  ParamEntry *_entry; ///< not owned
};

/// A ParamClass pointer that holds one lock on its class (Lock when set, Unlock when released
/// or replaced). The `_base` and `_parent` links of classes are such references.
class ParamClassRef
{
public:
  ParamClassRef() : _class(nullptr) {}
  /// Locks `cls` when not null.
  ParamClassRef(ParamClass *cls);
  ParamClassRef(const ParamClassRef &src);
  ParamClassRef(ParamClassRef &&src) noexcept : _class(src._class) { src._class = nullptr; }
  /// Locks the new class before unlocking the old one, so self-assignment is safe.
  ParamClassRef &operator=(ParamClass *cls);
  ParamClassRef &operator=(const ParamClassRef &src) { return *this = src._class; }
  ParamClassRef &operator=(ParamClassRef &&src) noexcept;
  ~ParamClassRef() { Reset(); }

  /// Unlocks the class; the reference becomes null.
  void Reset();
  ParamClass *GetRef() const { return _class; }
  ParamClass *operator->() const { return _class; }
  ParamClass &operator*() const { return *_class; }
  operator ParamClass *() const { return _class; }
  bool IsNull() const { return _class == nullptr; }
  bool NotNull() const { return _class != nullptr; }

private:
  ParamClass *_class; ///< holds one lock, null when unset
};
