// ParamClass: construction and destruction, the member index, members, access levels, bases, locks.
#include "El/ParamFile/paramClass.hpp"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "El/ParamFile/configNesting.hpp"
#include "El/ParamFile/paramFile.hpp"
#include "El/ParamFile/paramReport.hpp"
#include "Es/Globals/globalsOrder.hpp"
#include "Es/Strings/asciiNoCase.hpp"

// Shared error class, constructed in the GlobalsOrderParamFile group; DestroyEntry skips the lock
// handling for it.
ParamEntryError GEntryError GS_GLOBAL_ORDER(GlobalsOrderParamFile);
RStringBanked GAccessName GS_GLOBAL_ORDER(GlobalsOrderParamFile)("access");

namespace
{
/// A class that grows to this many members gets its name index, so that adding and finding
/// members stays constant-time in large classes (searching the members one by one made
/// loading a class of n members cost n * n / 2 name comparisons).
constexpr int IndexFromMembers = 16;
} // namespace

// Lowercase hex without a prefix; the buffer holds two digits per pointer byte plus the
// terminator, e.g. up to 16 digits for an 8-byte pointer.
RString FormatSoftLinkAddress(const void *object)
{
  char text[2 * sizeof(void *) + 1];
  std::snprintf(text, sizeof(text), "%" PRIxPTR, reinterpret_cast<uintptr_t>(object));
  return RString(text);
}

// ---------------------------------------------------------------------------------------------
// Member-name index

int ParamEntryIndex::FindIndex(const char *name) const
{
  const ParamEntryIndexItem *item = _map.Find(name);
  return _map.IsNull(item) ? -1 : item->index;
}

bool ParamEntryIndex::Remove(const char *name)
{
  // After the erase, every stored position behind the removed one drops by one to match _members
  // after RemoveRange; e.g. removing position 2 of 5 turns 3 and 4 into 2 and 3.
  int removed = FindIndex(name);
  if (removed < 0 || !_map.Erase(name)) return false;
  _map.ForEachItem([removed](ParamEntryIndexItem &item, auto *, void *) {
    if (item.index > removed) --item.index;
  });
  return true;
}

void ParamEntryIndex::Add(const RString &name, int index) { _map.InsertNew(ParamEntryIndexItem(name, index)); }

// ---------------------------------------------------------------------------------------------
// Construction and destruction

ParamClass::ParamClass(const char *name)
  : ParamEntry(name), _index(nullptr), _access(PADefault), _lockCount(0), _sourceOffset(-1), _bodySize(0),
    _detached(false)
{
}

ParamClass::~ParamClass()
{
  // Locks from inside the own subtree (nested classes' parent links, bases among them) are
  // dropped first, so what remains comes from outside.
  ReleaseLinks();
  // Any lock left at this point was taken from outside the subtree; it is reported, and
  // destruction goes on anyway.
  if (_lockCount != 0)
  {
    FrameLogText("Class %s destroyed with lock count %d", GetName().Data(), _lockCount);
    ParamReportError("Class destroyed, but still locked");
  }
  // Leaves the file's loaded list before the source and members go, so the file holds no pointer
  // to a half-destroyed class.
  LeaveLoadedList();
  ParamAssert(!IsInList(), "!IsInList()");
  _source.Reset();
  DestroyMembers();
  TLinkBidir<ParamClassListTag>::Unlink();
}

void ParamClass::DestroyEntry(ParamEntry *entry)
{
  // A loaded class that is still locked is detached instead of deleted: its links are released,
  // its file is cleared and the last Unlock deletes it.
  ParamClass *cls = entry ? entry->GetLoadedClass() : nullptr;
  if (cls && cls != &GEntryError)
  {
    cls->ReleaseLinks();
    if (cls->_lockCount > 0)
    {
      // The file it pointed at may go before the last lock does.
      cls->SetFile(nullptr);
      cls->_detached = true;
      return;
    }
  }
  delete entry;
}

void ParamClass::DestroyMembers()
{
  // Each member is deleted or detached, and the list is then cleared, so no detached class stays
  // reachable from here.
  for (int i = 0; i < _members.Size(); ++i) DestroyEntry(_members[i]);
  _members.Clear();
  delete _index;
  _index = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Member index and members

int ParamClass::FindIndex(const char *name) const
{
  // Uses the name index once it is built; otherwise a linear scan in member order.
  if (_index) return _index->FindIndex(name);
  for (int i = 0; i < _members.Size(); ++i)
    if (AsciiEqualsNoCase(_members[i]->GetName(), name)) return i; // member names ignore ASCII case
  return -1;
}

void ParamClass::OptimizeFind()
{
  // Classes whose source can unload them get no index.
  if (HasUnloadableSource())
  {
    FrameLogError("%s: Cannot optimize entry find for restorable classes", GetContext().Data());
    return;
  }
  BuildIndex();
}

void ParamClass::BuildIndex()
{
  // The new index is filled completely before the old one is freed, with each name mapped to its
  // position in _members.
  auto *index = new ParamEntryIndex;
  for (int i = 0; i < _members.Size(); ++i) index->Add(_members[i]->GetName().GetRString(), i);
  delete _index;
  _index = index;
}

void ParamClass::SetMember(int i, ParamEntry *entry)
{
  // An out-of-range position asserts and deletes the passed entry, so the entry is not leaked.
  if (i < 0 || i >= _members.Size())
  {
    ParamAssert(false, "i>=0 && i<_members.Size()");
    delete entry;
    return;
  }
  ParamEntry *old = _members[i];
  _members[i] = entry;
  // The old entry is destroyed only after its slot holds the new one.
  DestroyEntry(old);
}

void ParamClass::RemoveMember(int i)
{
  ParamEntry *entry = _members[i];
  _members.RemoveRange(i, 1);
  // The index is updated after RemoveRange, so the positions it holds shift along with the
  // members.
  if (_index) _index->Remove(entry->GetName());
  DestroyEntry(entry);
}

bool ParamClass::AddEntry(ParamEntry *entry, bool guaranteedUnique)
{
  // A duplicate name always destroys the new entry and returns false; when guaranteedUnique is
  // set, an error is logged before the warning.
  int i = FindIndex(entry->GetName());
  if (guaranteedUnique && i >= 0)
  {
    ParamReportError("Guaranteed unique Entry already exists");
    FrameLogError("Config: '%s' already defined in '%s'.", _members[i]->GetName().Data(), GetName().Data());
  }
  if (i >= 0)
  {
    ParamReportError("Entry already exists");
    FrameReportWarning("Config: '%s' already defined in '%s'.", _members[i]->GetName().Data(), GetName().Data());
    DestroyEntry(entry);
    return false;
  }
  // A failed append (negative position) destroys the entry, so the caller never keeps ownership.
  int position = _members.Append(entry);
  if (position < 0)
  {
    DestroyEntry(entry);
    return false;
  }
  // Existing indexes grow one name at a time; without one, the append that brings the count to 16
  // builds it.
  if (_index)
    _index->Add(entry->GetName().GetRString(), position);
  else if (_members.Size() >= IndexFromMembers)
    BuildIndex();
  return true;
}

void ParamClass::Delete(const RString &name)
{
  int i = FindIndex(name);
  if (i < 0) return;
  // A loaded member class is unloaded when the source allows it; otherwise its links are released
  // before RemoveMember destroys or detaches it.
  if (ParamClass *cls = _members[i]->GetLoadedClass())
  {
    if (_source && _source->CanUnload())
      UnloadMember(i);
    else
      cls->ReleaseLinks();
  }
  RemoveMember(i);
}

void ParamClass::CheckWriteAccess(const char *name) const
{
  // Only logs; each caller returns on its own after calling this.
  if (_access == PAAddOnly)
    FrameLogText("Trying to modify add-only entry %s", GetContext(name).Data());
  else if (_access >= PAReadOnly)
    FrameLogText("Trying to modify read-only entry %s", GetContext(name).Data());
}

void ParamClass::Add(const RString &name, int value)
{
  // An existing entry of any kind takes the int through its own SetValue; no access level is
  // checked here.
  ParamEntryRef found = FindEntryNoInheritance(name);
  if (found.NotNull())
  {
    found->SetValue(value);
    return;
  }
  auto *entry = new ParamValueSpec<ParamRawValueInt>(name);
  entry->SetValue(value);
  AddEntry(entry, true);
}

void ParamClass::Add(const RString &name, float value)
{
  // The old entry, whatever its kind, is removed first, so the name always ends up as a float
  // entry.
  Delete(name);
  auto *entry = new ParamValueSpec<ParamRawValueFloat>(name);
  entry->SetValue(value);
  AddEntry(entry, true);
}

void ParamClass::Add(const RString &name, const RString &value)
{
  if (_access >= PAReadOnly)
  {
    CheckWriteAccess(name);
    return;
  }
  ParamEntryRef found = FindEntryNoInheritance(name);
  if (found.NotNull())
  {
    if (_access < PAAddOnly)
      found->SetValue(value);
    else
      CheckWriteAccess(name);
    return;
  }
  auto *entry = new ParamValueSpec<ParamRawValue>(name);
  entry->SetValue(value);
  AddEntry(entry, true);
}

ParamClassRef ParamClass::AddClass(const RString &name, bool guaranteedUnique, bool declarationOnly)
{
  if (_access >= PAReadOnly)
  {
    CheckWriteAccess(name);
    return ParamClassRef();
  }
  if (!guaranteedUnique)
  {
    // An existing member is returned after any placeholder is loaded, so the caller gets a real
    // class.
    int i = FindIndex(name);
    if (i >= 0)
    {
      LoadMember(i);
      ParamEntry *entry = _members[i];
      ParamAssert(entry->IsClass(), "entry->IsClass()");
      return ParamClassRef(entry->IsClass() ? entry->GetClassInterface() : nullptr);
    }
  }
  ParamClass *cls = declarationOnly ? new ParamClassDecl(name) : new ParamClass(name);
  // The parent is set before AddEntry; if AddEntry fails, it has already destroyed cls, so only an
  // empty reference is returned.
  cls->_parent = this;
  if (!AddEntry(cls, true)) return ParamClassRef();
  return ParamClassRef(cls);
}

ParamEntryRef ParamClass::AddArray(const RString &name)
{
  if (_access >= PAReadOnly)
  {
    CheckWriteAccess(name);
    return ParamEntryRef();
  }
  // An existing array is cleared and reused in place; an existing non-array asserts and gives an
  // empty reference.
  int i = FindIndex(name);
  if (i >= 0)
  {
    ParamEntry *entry = _members[i];
    ParamAssert(entry->IsArray(), "entry->IsArray()");
    if (!entry->IsArray()) return ParamEntryRef();
    entry->Clear();
    return ParamEntryRef(const_cast<ParamClass *>(this), entry);
  }
  auto *array = new ParamArray(name);
  if (!AddEntry(array, true)) return ParamEntryRef();
  return ParamEntryRef(this, array);
}

ParamEntryRef ParamClass::GetEntry(int index) const
{
  if (index < 0 || index >= _members.Size())
  {
    FrameReportErrorCoded(ParamErrorCode, "'%s' has no entry %d", GetContext().Data(), index);
    return ParamEntryRef::Error();
  }
  // A placeholder is replaced by its loaded class before the reference is formed.
  LoadMember(index);
  return ParamEntryRef(const_cast<ParamClass *>(this), _members[index]);
}

void ParamClass::ReserveEntries(int n)
{
  if (_members.MaxSize() < n) _members.SetCapacity(n);
}

int ParamClass::GetAllocatedSize() const
{
  int size = _members.MaxSize() * static_cast<int>(sizeof(ParamEntry *));
  // Each member adds its own object size plus what it allocates.
  for (const ParamEntry *entry : _members) size += entry->GetAllocatedSize() + entry->GetOwnSize();
  return size;
}

void ParamClass::SetAccessRecursive(int level)
{
  _access = level;
  for (ParamEntry *entry : _members) entry->SetAccessRecursive(level);
}

void ParamClass::SetFile(ParamFile *file)
{
  for (ParamEntry *entry : _members) entry->SetFile(file);
}

RString ParamClass::GetOwnerName() const
{
  if (_source) return _source->GetOwnerName();
  ParamReportError("No owner");
  return RString();
}

RString ParamClass::GetSourceDebugName() const
{
  if (_source) return _source->GetDebugName();
  ParamReportError("No owner");
  return RString();
}

bool ParamClass::IsVisible(const IParamVisibleTest &test) const
{
  // Walks up to the root: every class on the way must be visible inside its parent, and the root
  // must pass the root test.
  if (!_parent) return test.IsRootVisible(*this);
  return test.IsVisible(*_parent, *this) && _parent->IsVisible(test);
}

ParamEntryRef ParamClass::GetParent() const { return ParamEntryRef(_parent, _parent); }
ParamEntryRef ParamClass::GetBase() const { return ParamEntryRef(_base, _base); }

bool ParamClass::IsDerivedFrom(const ParamClass *cls) const
{
  int links = 0;
  // At most ConfigMaxBaseChain + 1 bases are checked, so a circular base chain still ends; the
  // class itself is not a match.
  for (const ParamClass *base = _base; base && links <= ConfigMaxBaseChain; base = base->_base, ++links)
    if (base == cls) return true;
  return false;
}

int ParamClass::BaseChainLength() const
{
  int links = 0;
  // Capped the same way, so the answer is never above ConfigMaxBaseChain + 1.
  for (const ParamClass *base = _base; base && links <= ConfigMaxBaseChain; base = base->_base) ++links;
  return links;
}

ParamClass *ParamClass::GetRoot() const
{
  const ParamClass *cls = this;
  while (cls->_parent) cls = cls->_parent;
  return const_cast<ParamClass *>(cls);
}

// ---------------------------------------------------------------------------------------------
// Access levels and bases

void ParamClass::InheritAccess()
{
  // Only a class still at PADefault inherits. A level of 0 or more counts as set: the base is
  // tried first, then each enclosing class and its base, from the nearest outward.
  if (_access != PADefault) return;
  if (_base && _base->_access >= 0)
  {
    _access = _base->_access;
    return;
  }
  for (const ParamClass *outer = _parent; outer; outer = outer->_parent)
  {
    if (outer->_access >= 0)
    {
      _access = outer->_access;
      return;
    }
    if (outer->_base && outer->_base->_access >= 0)
    {
      _access = outer->_base->_access;
      return;
    }
  }
}

void ParamClass::SetBaseByName(const char *name)
{
  // A null or empty name clears the base.
  if (!name || !*name)
  {
    _base = nullptr;
    return;
  }
  if (ParamClass *parent = _parent)
  {
    int i = parent->FindIndex(name);
    // Member names are unique, so the own name finds this class when it is a member already.
    int own = parent->FindIndex(GetName());
    // When this class is not yet a member, every existing member counts as earlier. Example:
    // members A, B, then this class at 2; base "B" (1) is taken, while a base defined at 3 falls
    // through to the scoped lookups below.
    if (own < 0 || parent->_members[own] != this) own = parent->_members.Size();
    if (i >= 0 && i < own)
    {
      // The member may still be a placeholder, which has no class interface until it is loaded.
      parent->LoadMember(i);
      _base = parent->_members[i]->GetClassInterface();
      return;
    }
    ParamEntryRef found;
    if (parent->_base) found = parent->_base->FindEntryScoped(name, true, true);
    if (found.IsNull() && parent->_parent) found = parent->_parent->FindEntryScoped(name, true, true);
    if (found.NotNull())
    {
      _base = found->GetClassInterface();
      return;
    }
  }
  // Not found: logged, and the class is left without a base.
  FrameLogError("Cannot find base %s for %s", name, GetContext().Data());
  _base = nullptr;
}

void ParamClass::SetBaseOrdered(const char *name, bool reorder)
{
  if (reorder && name && *name)
  {
    // Find the level at which the base is a member defined after this class (or after the
    // enclosing class that lives beside it) and move that class behind it.
    for (ParamClass *inner = this; inner->_parent; inner = inner->_parent)
    {
      ParamClass *parent = inner->_parent;
      int base = parent->FindIndex(name);
      if (base < 0) continue;
      int own = -1;
      for (int j = 0; j < parent->_members.Size(); ++j)
        if (parent->_members[j] == inner) own = j;
      // Stops at the nearest level that knows the name, whether or not a move was needed.
      if (own >= 0 && base > own) parent->MoveMemberToEnd(own);
      break;
    }
  }
  SetBaseByName(name);
}

void ParamClass::MoveMemberToEnd(int i)
{
  if (i < 0 || i >= _members.Size()) return;
  ParamEntry *moved = _members[i];
  _members.RemoveRange(i, 1);
  _members.Append(moved);
  // Positions changed, so the index is rebuilt in full.
  if (_index) BuildIndex();
  // Defined classes ahead of the moved one that derive from it move behind it too, recursively.
  // Example: [X, D based on X, Y] with X moved gives [D, Y, X], then D moves, giving [Y, X, D].
  for (int j = 0; j < _members.Size() && _members[j] != moved;)
  {
    const ParamClass *cls = _members[j]->GetLoadedClass();
    if (cls && cls->IsDefined() && cls->_base == moved)
      MoveMemberToEnd(j); // the derived class goes behind; the next one slides into j
    else
      ++j;
  }
}

// ---------------------------------------------------------------------------------------------
// Locks and the loaded-class list

ParamClassId ParamClass::GetLinkId() const
{
  ParamClassId id;
  id.parent = _parent.GetRef();
  id.name = GetName().GetRString();
  id.source = _source.GetRef();
  return id;
}

void ParamClass::Lock() const
{
  // OnLock runs only on the first lock.
  if (++_lockCount == 1) OnLock();
}

void ParamClass::Unlock() const
{
  // On the last unlock, OnUnlock may put the class on the file's loaded list; a detached class is
  // deleted here, so it must not be used after this returns.
  if (--_lockCount != 0) return;
  OnUnlock();
  if (_detached) delete this;
}

void ParamClass::LockRecursive() const
{
  // Loads placeholder members so every nested class and the base chain can be locked;
  // UnlockRecursive undoes this in reverse order without loading.
  Lock();
  for (int i = 0; i < _members.Size(); ++i)
  {
    LoadMember(i);
    if (const ParamClass *cls = _members[i]->GetLoadedClass()) cls->LockRecursive();
  }
  if (_base) _base->LockRecursive();
}

void ParamClass::UnlockRecursive() const
{
  if (_base) _base->UnlockRecursive();
  for (const ParamEntry *entry : _members)
    if (const ParamClass *cls = entry->GetLoadedClass()) cls->UnlockRecursive();
  Unlock();
}

// A root class (no parent) never counts as unloadable.
bool ParamClass::HasUnloadableSource() const { return _parent && _source && _source->CanUnload(); }

void ParamClass::LeaveLoadedList() const
{
  if (!IsInList()) return;
  ParamFile *file = _source ? _source->GetOwnerFile() : nullptr;
  if (file)
    file->RemoveLoadedClass(const_cast<ParamClass *>(this));
  else
    ParamReportError("We need a file for unloading");
}

void ParamClass::OnUnlock() const
{
  // Only an unlocked class whose source can unload it joins the file's loaded list.
  if (!HasUnloadableSource()) return;
  if (ParamFile *file = _source->GetOwnerFile())
    file->AddLoadedClass(const_cast<ParamClass *>(this));
  else
    ParamReportError("We need a file for unloading");
}

void ParamClass::LoadMember(int i) const
{
  if (i < 0 || i >= _members.Size()) return;
  // Placeholder data is copied into the new class before the placeholder is deleted, and the slot
  // is replaced before the body is read.
  ParamClassPlaceholder *placeholder = _members[i]->AsPlaceholder();
  if (!placeholder) return;
  auto *self = const_cast<ParamClass *>(this);
  auto *cls = new ParamClass(placeholder->GetName());
  cls->_source = placeholder->GetPlaceholderSource();
  cls->_sourceOffset = placeholder->GetSourceOffset();
  cls->_bodySize = placeholder->GetBodySize();
  cls->_parent = self;
  ParamAssert(cls->_sourceOffset >= 0, "cls->_sourceOffset>=0");
  self->_members[i] = cls;
  delete placeholder;
  // Held while the body is read, so the class does not join the loaded list half-read.
  ParamClassRef hold(cls);
  if (cls->_source) cls->_source->LoadClass(cls, cls->GetName());
}

// ---------------------------------------------------------------------------------------------
// Declarations, deletion records and placeholders

int ParamClassDecl::GetEntryCount() const
{
  FrameReportErrorCoded(ParamErrorCode, "class '%s' is not defined", GetContext().Data());
  return 0;
}

ParamEntryRef ParamClassDecl::GetEntry(int) const
{
  FrameReportErrorCoded(ParamErrorCode, "class '%s' is not defined", GetContext().Data());
  return ParamEntryRef::Error();
}

ParamEntryRef ParamClassDecl::LookupEntry(const char *name) const
{
  FrameReportErrorCoded(ParamErrorCode, "class '%s' is not defined ('%s' accessed)", GetContext().Data(), name ? name : "");
  return ParamEntryRef::Error();
}

ParamClass *ParamClassPlaceholder::GetClassInterface() const
{
  // Callers load the member first (as SetBaseByName does) to get the real class.
  FrameLogText("Getting class from %s", GetName().Data());
  ParamReportError("Cannot get interface of unloaded class");
  return nullptr;
}

int ParamClassPlaceholder::GetEntryCount() const
{
  ParamReportError("Not implemented");
  // Reports and then falls back to the ParamEntry answer.
  return ParamEntry::GetEntryCount();
}

void ParamClassPlaceholder::SerializeBin(SerializeBinStream &) { ParamReportError("Not implemented"); }

void ParamClassPlaceholder::AddToCheckValue(ParamCheckValueAccumulator &) const { ParamReportError("Not implemented"); }
