// ParamClass: configuration classes, their variants, member lookup and the member-name index.
#pragma once

#include "El/ParamFile/paramArray.hpp"
#include "El/ParamFile/paramClassSource.hpp"
#include "El/ParamFile/paramEntryIndex.hpp"
#include "El/ParamFile/paramSoftLink.hpp"
#include "Es/Containers/listBidir.hpp"

/// The list tag of the loaded-class list of a file (ParamFile), kept apart from the
/// free-on-demand list that a file itself sits in.
constexpr int ParamClassListTag = 1;

/// A configuration class: an ordered list of member entries (owned), a base class whose
/// members it inherits, the enclosing class, an access level and a lock count. Member names
/// are unique without regard to case. A class whose source can unload sits in its file's
/// loaded-class list exactly while nobody holds a lock on it.
class ParamClass : public ParamEntry,
                   public RemoveSoftLinks<SoftLinkIdTraits<ParamClassId, ParamClassId>>,
                   public ISoftLinkParamClassTraits,
                   public TLinkBidir<ParamClassListTag>
{
public:
  /// An empty class: no members, no links, level -1, lock count 0, no source, offset -1.
  explicit ParamClass(const char *name = nullptr);
  ParamClass(const ParamClass &) = delete;
  ParamClass &operator=(const ParamClass &) = delete;
  /// Reports a class still locked ("Class %s destroyed with lock count %d"), leaves the loaded
  /// list, releases source, parent and base, destroys the members.
  ~ParamClass() override;

  /// @name ParamEntry operations
  /// @{
  void CopySource(const ParamEntry &from) override;
  void SetSource(IParamClassSource *source, bool recursive) override;
  bool IsClass() const override { return true; }
  ParamClass *GetClassInterface() const override { return const_cast<ParamClass *>(this); }
  ParamClass *GetLoadedClass() const override { return const_cast<ParamClass *>(this); }
  void SetNoStreaming(bool recursive) override;
  int GetOwnSize() const override { return static_cast<int>(sizeof(*this)); }
  /// Member storage plus every member's own and allocated size.
  int GetAllocatedSize() const override;
  void SetAccess(int level) override { _access = level; }
  void SetAccessRecursive(int level) override;
  int GetAccess() const override { return _access; }
  IParamClassSource *GetSource() const override { return _source; }
  /// The source's owner name; without a source "No owner" and empty.
  RString GetOwnerName() const override;
  /// The source's debug name; without a source "No owner" and empty.
  RString GetSourceDebugName() const override;
  bool IsVisible(const IParamVisibleTest &test) const override;
  void SetFile(ParamFile *file) override;
  /// An existing member gets SetValue(int); else a new int value.
  void Add(const RString &name, int value) override;
  /// Deletes the member, then adds a new float value.
  void Add(const RString &name, float value) override;
  /// Checked against the access level; an existing member gets SetValue(text).
  void Add(const RString &name, const RString &value) override;
  ParamClassRef AddClass(const RString &name, bool guaranteedUnique = false, bool declarationOnly = false) override;
  ParamEntryRef AddArray(const RString &name) override;
  /// Removes and destroys the member (a class is unloaded or unlinked first).
  void Delete(const RString &name) override;
  int GetEntryCount() const override { return _members.Size(); }
  ParamEntryRef GetEntry(int index) const override;
  /// Builds the member-name index (not for classes of an unloadable source).
  void OptimizeFind() override;
  ParamEntryRef FindEntryNoInheritance(const char *name, const IParamVisibleTest &test = *GAllVisible) const override;
  ParamEntryRef FindEntry(const char *name, const IParamVisibleTest &test = *GAllVisible) const override;
  bool HasVisibleEntry(const char *name, const IParamVisibleTest &test = *GAllVisible) const override;
  ParamEntryRef FindEntryPath(const char *path) const override;
  ParamEntryRef LookupEntry(const char *name) const override;
  bool RequestEntry(const char *name, bool withBases) override;
  ParamEntryRef GetParent() const override;
  ParamEntryRef GetBase() const override;
  /// class Name: Base { members }; (text writer).
  void SaveText(QOStream &out, int indent, const char *lineEnd) override;
  /// The class body (binarized format).
  void SerializeBin(SerializeBinStream &f) override;
  void Compact() override { _members.SetCapacity(_members.Size()); }
  void ReserveEntries(int n) override;
  void AddToCheckValue(ParamCheckValueAccumulator &acc) const override;
  bool HasCheckValue() const override;
  /// The file the class belongs to: null here, the file itself for a ParamFile.
  virtual ParamFile *GetParamFile() const { return nullptr; }
  /// @}

  /// @name Soft-link and lock side
  /// @{
  ParamClassId GetLinkId() const override;
  void Lock() const override;
  void Unlock() const override;
  void LockRecursive() const override;
  void UnlockRecursive() const override;
  /// Number of locks held.
  int GetLockCount() const { return _lockCount; }
  /// @}

  /// @name Members and links
  /// @{
  /// Destroys a member taken out of a class. A class is first released from its links; when
  /// something outside still locks it (a class using it as its base, a lookup reference), it is
  /// detached instead and destroyed with its last lock, so no user is left pointing at a
  /// destroyed class.
  static void DestroyEntry(ParamEntry *entry);
  /// Member i without loading it (null out of range).
  ParamEntry *GetMember(int i) const { return i >= 0 && i < _members.Size() ? _members[i] : nullptr; }
  /// Replaces member i by `entry` (owned), destroying the old member; the name stays indexed.
  void SetMember(int i, ParamEntry *entry);
  /// Position of the member named `name` (case ignored), -1 when absent.
  int FindIndex(const char *name) const;
  /// Builds the member-name index.
  void BuildIndex();
  /// The member-name index, null when not built.
  const IParamEntryIndex *GetIndex() const { return _index; }
  /// Takes ownership of `entry` and appends it; an existing name reports "Entry already
  /// exists" (and "Config: '%s' already defined in '%s'.") and the entry is destroyed.
  /// Answers whether it was added. A class that reaches 16 members builds its name index.
  bool AddEntry(ParamEntry *entry, bool guaranteedUnique = false);
  /// Reports a refused change of member `name` by the access level.
  void CheckWriteAccess(const char *name) const;
  /// The base class (not locked by the answer), null when none.
  ParamClass *GetBaseClass() const { return _base; }
  /// The enclosing class (not locked by the answer), null when none.
  ParamClass *GetParentClass() const { return _parent; }
  void SetBase(ParamClass *base) { _base = base; }
  void SetParent(ParamClass *parent) { _parent = parent; }
  /// The class's own name after its parent's: body offset and size in the class source.
  int GetSourceOffset() const { return _sourceOffset; }
  void SetSourceOffset(int offset) { _sourceOffset = offset; }
  int GetBodySize() const { return _bodySize; }
  void SetBodySize(int size) { _bodySize = size; }
  /// Takes the first level >= 0 of the base, then of each enclosing class and its base, when
  /// the own level is PADefault.
  void InheritAccess();
  /// Resolves the base by name from the parent (binarized reader); empty: no base.
  void SetBaseByName(const char *name);
  /// As SetBaseByName, moving this class behind a base defined later when `reorder` is set.
  void SetBaseOrdered(const char *name, bool reorder);
  /// Moves member i to the end, then every earlier class derived from it behind it.
  void MoveMemberToEnd(int i);
  /// Replaces a placeholder member i by a loaded class read through its source.
  void LoadMember(int i) const;
  /// Has a parent and a class source that can unload.
  bool HasUnloadableSource() const;
  /// Leaves the file's loaded-class list.
  void OnLock() const { LeaveLoadedList(); }
  /// Joins the file's loaded-class list when the source can unload.
  void OnUnlock() const;
  void LeaveLoadedList() const;
  /// Whether `cls` is in this class's base chain (walked at most ConfigMaxBaseChain links).
  bool IsDerivedFrom(const ParamClass *cls) const;
  /// Links in the chain of bases from this class, counted up to ConfigMaxBaseChain + 1: a
  /// chain that is longer, or loops, answers ConfigMaxBaseChain + 1.
  int BaseChainLength() const;
  /// The outermost class through the parents.
  ParamClass *GetRoot() const;
  /// @}

  /// @name Scoped lookup
  /// @{
  /// Own members, then (bases) the base chain, then (parents) the enclosing classes.
  ParamEntryRef FindEntryScoped(const char *name, bool parents, bool bases, const IParamVisibleTest &test = *GAllVisible) const;
  /// A member class found with the base chain, locked; else "No section '%s' in '%s'" and
  /// GEntryError.
  ParamClassRef GetSection(const char *name) const;
  /// An own member class, locked; null when none.
  ParamClassRef FindClass(const char *name) const;
  /// @}

  /// @name Merge, unloading and requests
  /// @{
  /// Merges class `source` into this class; true when this class now holds what it holds.
  /// `changed` is set by deletions and nested updates.
  bool Update(const ParamClass &source, bool &changed, bool checkAccess, bool quietBase);
  bool Update(const ParamClass &source, bool checkAccess = false, bool quietBase = false);
  /// Replaces a member class that only its own nested classes lock by a placeholder.
  void UnloadMember(int i);
  /// Unloads every member class that nothing outside locks.
  void UnloadUnusedMembers();
  /// Drops the base and parent links of this class and every nested loaded class.
  void ReleaseLinks();
  /// Links to `cls` held by this class and its nested loaded classes.
  int CountLinksTo(const ParamClass *cls) const;
  /// Unloadable source and every lock from inside its own subtree.
  bool CanUnloadNow() const;
  /// This class or the first nested one that CanUnloadNow; null when none.
  ParamClass *FindUnloadable();
  /// Loads member `name` of `source` once its data and its base are ready; false when not.
  bool RequestMember(IParamClassSource *source, const char *name);
  /// False when some placeholder member's data is not ready (recursive: also nested).
  bool RequestBodies(bool recursive);
  /// The source's RequestData for a placeholder member; true otherwise.
  bool RequestMemberData(int i);
  /// The base name of a placeholder member through its source; true otherwise.
  bool GetMemberBaseName(int i, RString &base);
  /// Classes in the tree that take part in the check value.
  int CountCheckClasses() const;
  /// The n-th of them, null when out of range.
  const ParamClass *GetCheckClass(int n) const;
  /// @}

  /// Parses members into this class until its closing brace or the end of the input (text
  /// parser); 0 or an error result.
  int ParseBody(QIStream &in, ParamFile *file);

protected:
  /// Destroys every member (in order) and the index; the member storage is freed.
  void DestroyMembers();

  IParamEntryIndex *_index;              ///< member-name index, owned, null until built
  AutoArray<ParamEntry *> _members;      ///< members in definition order, owned
  ParamClassRef _base;                   ///< base class, locked
  ParamClassRef _parent;                 ///< enclosing class, locked
  int _access;                           ///< access level
  mutable int _lockCount;                ///< locks held on this class
  CountedRef<IParamClassSource> _source; ///< where the body can be (re)loaded from
  int _sourceOffset;                     ///< body offset in the source, -1 when none
  int _bodySize;                         ///< body size in the source
  bool _detached;                        ///< taken out of the tree while locked: the last Unlock destroys it

private:
  /// Takes member i out of the list and destroys it (DestroyEntry).
  void RemoveMember(int i);
  /// Whether every lock on this class and on each nested loaded class comes from inside the
  /// subtree of `root`.
  bool LockedOnlyFrom(const ParamClass *root) const;
  /// Member `name` of this class alone when the test accepts it (a member class answers
  /// itself); a refused member is logged. Null when none.
  ParamEntryRef FindOwnEntry(const char *name, const IParamVisibleTest &test) const;
  /// RequestMember following base names at most `depth` deep (a cycle of bases ends there).
  bool RequestMember(IParamClassSource *source, const char *name, int depth);
};

/// A class known only by name (text form `class X;`).
class ParamClassDecl : public ParamClass
{
public:
  explicit ParamClassDecl(const char *name = nullptr) : ParamClass(name) {}
  bool IsDefined() const override { return false; }
  /// "class '%s' is not defined" and 0.
  int GetEntryCount() const override;
  /// "class '%s' is not defined" and the error reference.
  ParamEntryRef GetEntry(int index) const override;
  /// "class '%s' is not defined ('%s' accessed)" and the error reference.
  ParamEntryRef LookupEntry(const char *name) const override;
  /// class Name; (text writer).
  void SaveText(QOStream &out, int indent, const char *lineEnd) override;
};

/// A deletion record (text form `delete X;`).
class ParamClassDelete final : public ParamClassDecl
{
public:
  explicit ParamClassDelete(const char *name = nullptr) : ParamClassDecl(name) {}
  bool IsDelete() const override { return true; }
  /// delete Name; (text writer).
  void SaveText(QOStream &out, int indent, const char *lineEnd) override;
};

/// The error entry that failed lookups answer.
class ParamEntryError final : public ParamClass
{
public:
  ParamEntryError() = default;
  bool IsError() const override { return true; }
};

/// The one error entry: no name, no members; only its lock count changes.
extern ParamEntryError GEntryError;
/// The banked name "access" of the member that sets a class's access level.
extern RStringBanked GAccessName;

/// Stands in the member list for a class whose body is not loaded; ParamClass::LoadMember
/// replaces it by the loaded class.
class ParamClassPlaceholder final : public ParamEntry
{
public:
  ParamClassPlaceholder(const char *name, IParamClassSource *source, int offset, int size)
    : ParamEntry(name), _source(source), _sourceOffset(offset), _bodySize(size) {}

  /// Keeps the counted source.
  void SetSource(IParamClassSource *source, bool recursive) override { _source = source; }
  bool IsClass() const override { return true; }
  /// Logs "Getting class from %s", reports "Cannot get interface of unloaded class"; null.
  ParamClass *GetClassInterface() const override;
  const ParamClassPlaceholder *AsPlaceholder() const override { return this; }
  ParamClassPlaceholder *AsPlaceholder() override { return this; }
  int GetOwnSize() const override { return static_cast<int>(sizeof(*this)); }
  void SetFile(ParamFile *) override {}
  /// Reports "Not implemented", then the wrong-kind answer 0.
  int GetEntryCount() const override;
  /// Reports "Not implemented".
  void SerializeBin(SerializeBinStream &f) override;
  /// Reports "Not implemented".
  void AddToCheckValue(ParamCheckValueAccumulator &acc) const override;

  /// The counted source of the body.
  IParamClassSource *GetPlaceholderSource() const { return _source; }
  int GetSourceOffset() const { return _sourceOffset; }
  int GetBodySize() const { return _bodySize; }

private:
  CountedRef<IParamClassSource> _source; ///< where the body is
  int _sourceOffset;                     ///< body offset in the source
  int _bodySize;                         ///< body size in the source
};
