// ParamClass bodies as movable pieces: class sources, unloading, body requests, merge, check value.
#include "El/ParamFile/configNesting.hpp"
#include "El/ParamFile/paramClass.hpp"
#include "El/ParamFile/paramFile.hpp"
#include "El/ParamFile/paramReport.hpp"
#include "Es/Strings/formatText.hpp"

// ---------------------------------------------------------------------------------------------
// Class sources

void ParamClass::CopySource(const ParamEntry &from)
{
  // A non-class or a class not loaded here is reported and leaves this class's source, offset and
  // body size unchanged.
  if (!from.IsClass())
  {
    ParamReportError("Cannot get a source from non-class");
    return;
  }
  const ParamClass *cls = from.GetLoadedClass();
  if (!cls)
  {
    ParamReportError("Not a class?");
    return;
  }
  // The source reference is shared, not copied. The offset and body size come with it, so a later
  // UnloadMember of this class records where to read the same body again.
  _source = cls->_source.GetRef();
  _sourceOffset = cls->_sourceOffset;
  _bodySize = cls->_bodySize;
}

void ParamClass::SetSource(IParamClassSource *source, bool recursive)
{
  LeaveLoadedList(); // the list belongs to the old source's file
  _source = source;
  // With no lock held, OnUnlock runs now, as it would after the last Unlock, so the change of
  // source is acted on at once.
  if (_lockCount == 0) OnUnlock();
  if (!recursive) return;
  // Each nested class entry takes the same source through its own SetSource, which recurses
  // further.
  for (ParamEntry *entry : _members)
    if (entry->IsClass()) entry->SetSource(source, true);
}

void ParamClass::SetNoStreaming(bool recursive)
{
  LeaveLoadedList();
  _source.Reset();
  if (!recursive) return;
  // Each member is loaded before descending, so unloaded nested bodies come back as classes. They
  // keep their own sources until their own SetNoStreaming drops them.
  for (int i = 0; i < _members.Size(); ++i)
  {
    LoadMember(i);
    if (ParamClass *cls = _members[i]->GetLoadedClass()) cls->SetNoStreaming(true);
  }
}

// ---------------------------------------------------------------------------------------------
// Unloading

void ParamClass::ReleaseLinks()
{
  // Nested loaded classes drop their links first. Then this class drops its base and parent
  // references, which gives back the locks those links held.
  for (ParamEntry *entry : _members)
    if (ParamClass *cls = entry->GetLoadedClass()) cls->ReleaseLinks();
  _base.Reset();
  _parent.Reset();
}

int ParamClass::CountLinksTo(const ParamClass *cls) const
{
  // Counts the base and parent links in the subtree rooted here that point at `cls`. Example: if
  // A's base is `cls` and a member of A has `cls` as parent, the count is 2.
  int links = (_base.GetRef() == cls ? 1 : 0) + (_parent.GetRef() == cls ? 1 : 0);
  for (const ParamEntry *entry : _members)
    if (const ParamClass *member = entry->GetLoadedClass()) links += member->CountLinksTo(cls);
  return links;
}

bool ParamClass::LockedOnlyFrom(const ParamClass *root) const
{
  // Every lock on this class and on each loaded nested class must come from a base or parent link
  // inside `root`'s subtree. Example: a lock count of 3 against 2 such links means some
  // ParamEntryRef or ParamClassRef elsewhere still holds it, so the body must stay.
  if (root->CountLinksTo(this) != _lockCount) return false;
  for (const ParamEntry *entry : _members)
    if (const ParamClass *member = entry->GetLoadedClass())
      if (!member->LockedOnlyFrom(root)) return false;
  return true;
}

bool ParamClass::CanUnloadNow() const
{
  if (!HasUnloadableSource()) return false;
  ParamAssert(_sourceOffset >= 0, "_sourceOffset>=0");
  return LockedOnlyFrom(this);
}

ParamClass *ParamClass::FindUnloadable()
{
  // Depth-first: this class first, then loaded members in order. Placeholders are skipped because
  // their bodies are already unloaded.
  if (CanUnloadNow()) return this;
  for (ParamEntry *entry : _members)
  {
    if (!entry->IsClass() || entry->AsPlaceholder()) continue;
    ParamClass *cls = entry->GetLoadedClass();
    if (!cls)
    {
      ParamReportError("Cannot get class interface");
      continue;
    }
    if (ParamClass *found = cls->FindUnloadable()) return found;
  }
  return nullptr;
}

void ParamClass::UnloadMember(int i)
{
  ParamEntry *entry = GetMember(i);
  if (!entry || !entry->IsClass())
  {
    ParamReportError("Cannot unload non-class");
    return;
  }
  ParamClass *cls = entry->GetLoadedClass();
  if (!cls) return; // already a placeholder
  // Locks from outside the subtree keep the body, and its links stay as they are.
  if (!cls->LockedOnlyFrom(cls))
  {
    FrameLogText("Error: Cannot unload %s", cls->GetContext().Data());
    ParamReportError("Bug - need to link parents and bases again");
    return;
  }
  // Links are released before the class is replaced, so the locks its subtree held on outside
  // bases and parents are given back.
  cls->ReleaseLinks();
  cls->LeaveLoadedList();
  ParamAssert(cls->_sourceOffset >= 0, "cls->_sourceOffset>=0");
  // The placeholder keeps the name, source, offset and size, which RequestMemberData,
  // GetMemberBaseName and LoadMember later use to read the body back.
  _members[i] = new ParamClassPlaceholder(cls->GetName(), cls->_source, cls->_sourceOffset, cls->_bodySize);
  DestroyEntry(cls);
}

void ParamClass::UnloadUnusedMembers()
{
  // Passes repeat because unloading one member gives back its locks on siblings. Example: B's base
  // is sibling A. In the first pass A is locked by B's base link and stays; B unloads. In the next
  // pass A unloads. Passes end when nothing remains or a pass unloads nothing.
  for (;;)
  {
    int unloaded = 0, remaining = 0;
    for (int i = 0; i < _members.Size(); ++i)
    {
      ParamClass *cls = _members[i]->GetLoadedClass();
      if (!cls || !cls->HasUnloadableSource()) continue;
      if (cls->LockedOnlyFrom(cls))
      {
        UnloadMember(i);
        ++unloaded;
      }
      else
        ++remaining;
    }
    if (remaining == 0 || unloaded == 0) return;
  }
}

// ---------------------------------------------------------------------------------------------
// Requests for body data

bool ParamClass::RequestMemberData(int i)
{
  // A loaded member, or a placeholder with no source, has nothing to wait for and answers true.
  ParamClassPlaceholder *placeholder = GetMember(i) ? _members[i]->AsPlaceholder() : nullptr;
  if (!placeholder || !placeholder->GetPlaceholderSource()) return true;
  return placeholder->GetPlaceholderSource()->RequestData(placeholder->GetSourceOffset(), placeholder->GetBodySize());
}

bool ParamClass::GetMemberBaseName(int i, RString &base)
{
  ParamClassPlaceholder *placeholder = GetMember(i) ? _members[i]->AsPlaceholder() : nullptr;
  // True with `base` untouched means there is no base name to follow.
  if (!placeholder || !placeholder->GetPlaceholderSource()) return true;
  ParamAssert(placeholder->GetSourceOffset() >= 0, "cls->_sourceOffset>=0");
  return placeholder->GetPlaceholderSource()->LoadBaseName(base, placeholder);
}

bool ParamClass::RequestMember(IParamClassSource *source, const char *name)
{
  // A base chain among the members cannot be longer than the member count without repeating a
  // name, so that count is the depth limit.
  return RequestMember(source, name, _members.Size());
}

bool ParamClass::RequestMember(IParamClassSource *source, const char *name, int depth)
{
  // A missing name is reported but answered true, so the caller does not keep waiting on it.
  int i = FindIndex(name);
  if (i < 0)
  {
    ParamReportError("Base class requested not found");
    return true;
  }
  if (depth < 0) return false; // the base names run in a circle
  RString base;
  // Order: make the body data ready, read its base name, ready the base recursively, and only then
  // load. Example: for A : B, B : C, C is loaded first, then B, then A. False on any step means
  // not ready yet, and the caller may ask again.
  if (!RequestMemberData(i) || !GetMemberBaseName(i, base)) return false;
  if (!base.IsEmpty() && !RequestMember(source, base, depth - 1)) return false;
  LoadMember(i);
  return true;
}

// Placeholders only get their data requested, not loaded. Loaded classes are descended into only
// when `recursive` is set. The walk stops at the first member that is not ready.
bool ParamClass::RequestBodies(bool recursive)
{
  for (int i = 0; i < _members.Size(); ++i)
  {
    if (_members[i]->AsPlaceholder())
    {
      if (!RequestMemberData(i)) return false;
    }
    else if (ParamClass *cls = _members[i]->GetLoadedClass())
    {
      if (recursive && !cls->RequestBodies(true)) return false;
    }
  }
  return true;
}

bool ParamClass::RequestEntry(const char *name, bool withBases)
{
  // A class with no source streams nothing, so everything it has is already present.
  if (!_source) return true;
  if (!RequestMember(_source, name)) return false;
  ParamEntryRef found = FindEntry(name);
  ParamClass *cls = found.GetClass();
  if (!cls) return true;
  // `ready` is placed after the call so that every base gets its request even once one has failed.
  bool ready = cls->RequestBodies(true);
  // The base chain is walked no further than the readers let it grow (a chain made to loop
  // ends there too).
  int links = 0;
  if (withBases)
    for (ParamClass *base = cls->_base; base && links++ < ConfigMaxBaseChain; base = base->_base)
      ready = base->RequestBodies(true) && ready;
  return ready;
}

// ---------------------------------------------------------------------------------------------
// The check value

void ParamClass::AddToCheckValue(ParamCheckValueAccumulator &acc) const
{
  // Each member is loaded first. At PAReadOnly or below, only nested classes contribute. Above
  // that level, every member contributes, followed by this class's name and then its base's name.
  int level = GetAccess();
  for (int i = 0; i < _members.Size(); ++i)
  {
    LoadMember(i);
    if (level > PAReadOnly || _members[i]->IsClass()) _members[i]->AddToCheckValue(acc);
  }
  if (level <= PAReadOnly) return;
  acc.Add(GetName().Data(), GetName().GetLength());
  if (_base) acc.Add(_base->GetName().Data(), _base->GetName().GetLength());
}

bool ParamClass::HasCheckValue() const
{
  // Only loaded nested classes are looked at; placeholders do not count.
  if (GetAccess() > PAReadOnly) return true;
  for (const ParamEntry *entry : _members)
    if (const ParamClass *cls = entry->GetLoadedClass())
      if (cls->HasCheckValue()) return true;
  return false;
}

int ParamClass::CountCheckClasses() const
{
  int sum = 0;
  for (const ParamEntry *entry : _members)
    if (const ParamClass *cls = entry->GetLoadedClass()) sum += cls->CountCheckClasses();
  // This class counts when it is checked itself or when any nested class counts. Example: a
  // read-only class with one checked child that has no check classes below it gives 1 + 1 = 2.
  return sum + (GetAccess() > PAReadOnly || sum > 0 ? 1 : 0);
}

// Indexing is post-order: nested check classes come first, this class last. Example: with the
// class above, n=0 gives the child; n=1 skips the child's count of 1, reaches 0, and gives this
// class.
const ParamClass *ParamClass::GetCheckClass(int n) const
{
  if (n < 0) return nullptr;
  for (const ParamEntry *entry : _members)
  {
    const ParamClass *cls = entry->GetLoadedClass();
    if (!cls) continue;
    int count = cls->CountCheckClasses();
    if (n < count)
    {
      if (const ParamClass *found = cls->GetCheckClass(n)) return found;
    }
    else
      n -= count;
  }
  return n == 0 ? this : nullptr;
}
