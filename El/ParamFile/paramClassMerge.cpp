// ParamClass::Update: merging one class tree into another under the access levels.
#include "El/ParamFile/configNesting.hpp"
#include "El/ParamFile/paramClass.hpp"
#include "El/ParamFile/paramReport.hpp"
#include "Es/Strings/formatText.hpp"

namespace
{
/// The name of a class, or the empty text for none.
const char *NameOf(const ParamClass *cls) { return cls ? cls->GetName().Data() : ""; }

/// Member classes of `cls` that hold a parent link to it.
int CountMemberClasses(const ParamClass &cls)
{
  int count = 0;
  // GetMember answers null past the last member, which ends the loop; only members with a loaded
  // class are counted.
  for (int i = 0; const ParamEntry *entry = cls.GetMember(i); ++i)
    if (entry->GetLoadedClass()) ++count;
  return count;
}
} // namespace

bool ParamClass::Update(const ParamClass &source, bool checkAccess, bool quietBase)
{
  // The change flag of the full overload is dropped here.
  bool changed = false;
  return Update(source, changed, checkAccess, quietBase);
}

bool ParamClass::Update(const ParamClass &source, bool &changed, bool checkAccess, bool quietBase)
{
  // Without checkAccess the class is merged as read-write whatever its own level. From read-only
  // upwards the whole merge is refused, and only a source with members is reported.
  const int access = checkAccess ? _access : PAReadWrite;
  const RString sourcePath = source.GetContext();
  if (access >= PAReadOnly)
  {
    if (source._members.Size() > 0) CheckWriteAccess(FormatText("** Update **, by %s", sourcePath.Data()));
    return false;
  }

  // The base, resolved by name in this tree.
  bool baseInOrder = true;
  if (ParamClass *sourceBase = source._base)
  {
    const char *baseName = sourceBase->GetName();
    ParamEntryRef found;
    // The base is looked up by name from the enclosing class, through its bases and its parents; a
    // class without a parent finds no base and the merge fails.
    if (_parent)
    {
      found = _parent->FindEntryScoped(baseName, true, true);
      // The name found this class itself (as in an update of `class A: A`), so the search starts
      // again from the parent's base, then from the grandparent, and the class never becomes its
      // own base.
      if (found.GetEntry() == this)
      {
        found.Reset();
        if (_parent->_base) found = _parent->_base->FindEntryScoped(baseName, true, true);
        if (found.IsNull() && _parent->_parent) found = _parent->_parent->FindEntryScoped(baseName, true, true);
      }
    }
    ParamClass *base = found.GetClass();
    if (!base)
    {
      FrameLogError("Error updating '%s' by '%s', base '%s'", GetContext().Data(), sourcePath.Data(), baseName);
      FrameReportWarning("%s: Cannot find base class '%s'", GetContext().Data(), baseName);
      return false;
    }
    // Only a new base is checked. A base whose own chain already has ConfigMaxBaseChain links
    // would get one more link through this class and exceed the limit.
    if (base != _base && (base == this || base->IsDerivedFrom(this) || base->BaseChainLength() >= ConfigMaxBaseChain))
    {
      // The new base would make the chain loop back to this class or grow past what the
      // readers accept.
      FrameLogError("Error updating '%s' by '%s', base '%s'", GetContext().Data(), sourcePath.Data(), baseName);
      FrameReportWarning("%s: Base class '%s' loops back or chains deeper than %d levels", GetContext().Data(), baseName,
                         ConfigMaxBaseChain);
      return false;
    }
    if (base != _base)
    {
      if (!quietBase) FrameLogError("Updating base class %s->%s, by %s", NameOf(_base), NameOf(base), sourcePath.Data());
      // A refused base change does not stop the merge, but it makes the answer false.
      if (GetAccess() > PAReadWrite)
      {
        CheckWriteAccess(FormatText("** Update base %s->%s **, by %s", NameOf(_base), NameOf(base), sourcePath.Data()));
        baseInOrder = false;
      }
      else
        _base = base;
    }
  }
  else if (_base)
  {
    if (!quietBase) FrameLogError("Updating base class %s->%s, by %s", NameOf(_base), "", sourcePath.Data());
    if (GetAccess() > PAReadWrite)
    {
      CheckWriteAccess(FormatText("** Update base %s-><null> **, by %s", NameOf(_base), sourcePath.Data()));
      baseInOrder = false;
    }
    else
      _base = nullptr;
  }

  // Counts source members merged. The answer is true only when the class ends with exactly that
  // many members: with own members {a, b} and source members {a}, 1 is handled against 2 held, so
  // it is false.
  int handled = 0;
  for (int i = 0; i < source._members.Size(); ++i)
  {
    // A placeholder in the source is loaded first, so `from` is a real entry.
    source.LoadMember(i);
    const ParamEntry *from = source._members[i];
    const char *name = from->GetName();
    // Only own members are matched, not those of bases or enclosing classes.
    ParamEntryRef own = FindEntryScoped(name, false, false);
    ParamEntry *existing = own.GetEntry();

    if (from->IsDelete())
    {
      if (!existing) continue;
      if (access > PAReadWrite)
      {
        CheckWriteAccess(FormatText("**Update** entry%s", existing->GetName().Data()));
        return false;
      }
      // With two nested member classes and the lock of `own`, the count is 3 and 3 - 2 = 1, so the
      // class is deleted. A class deriving from it adds a fourth lock, giving 2, so it is refused.
      // `changed` is set either way.
      const ParamClass *cls = existing->GetLoadedClass();
      // `own` holds one lock; any more, beyond the nested classes' parent links, is a user.
      if (cls && cls->_lockCount - CountMemberClasses(*cls) > 1)
        FrameLogError("Cannot delete class %s, it is referenced somewhere (used as a base class probably).", name);
      else
      {
        RString deleted = existing->GetName().GetRString();
        own.Reset();
        Delete(deleted);
      }
      SetNoStreaming(false);
      changed = true;
    }
    else if (from->IsClass())
    {
      const ParamClass *fromClass = from->GetLoadedClass();
      // A declaration is skipped when a class of that name is already reachable through the bases;
      // otherwise an empty class is made for it.
      if (!from->IsDefined())
      {
        if (FindEntry(name).NotNull()) continue;
        FrameLogText("Note: '%s' is declared, but definition was not found. Creating empty class (source: %s)", name,
                     source.GetRoot()->GetName().Data());
      }
      // hadMembers is set only when both the target and the source class have members.
      const bool fromHasMembers = fromClass && fromClass->IsDefined() && fromClass->_members.Size() > 0;
      bool hadMembers = false, isNew = false;
      ParamClass *target;
      if (existing)
      {
        if (!existing->IsClass())
        {
          ParamReportError(FormatText("Cannot update non class from class %s", from->GetContext().Data()));
          return false;
        }
        target = existing->GetLoadedClass();
        if (!existing->IsDefined())
        {
          FrameLogError("Cannot update undefined class %s", name);
          target->CopySource(*from);
        }
        else if (target->_members.Size() > 0)
          hadMembers = fromHasMembers;
        else
          target->CopySource(*from);
      }
      else
      {
        // No own member has this name, so it is added as unique; isNew keeps the new class's base
        // assignment quiet.
        target = new ParamClass(name);
        target->CopySource(*from);
        if (!AddEntry(target, true)) return false;
        isNew = true;
      }
      // The parent is set before the nested update, because that update resolves the base from the
      // parent.
      target->_parent = this;
      bool nestedChanged = false;
      if (target->Update(*fromClass, nestedChanged, checkAccess, isNew))
      {
        ++handled;
        // A merge that succeeded and changed nothing nested lets the target take the source's
        // source.
        if (fromHasMembers && hadMembers && !nestedChanged) target->CopySource(*from);
      }
      else if (fromHasMembers && hadMembers && target->_source && target->_source->CanUnload())
        target->SetSource(new ParamClassOwnerIndirectNoUnload(target->_source), false);
      changed = changed || nestedChanged;
    }
    else if (from->IsArray())
    {
      if (existing && !existing->IsArray())
      {
        FrameLogError("%s: Cannot update non array from array", source.GetContext(existing->GetName()).Data());
        return false;
      }
      if (existing && access > PAReadWrite)
      {
        CheckWriteAccess(FormatText("**Update** entry%s", existing->GetName().Data()));
        return false;
      }
      // Null when there is no member; otherwise the check above ensures it is an array.
      auto *array = static_cast<ParamArray *>(existing);
      if (!array)
      {
        array = new ParamArray(name);
        if (!AddEntry(array, true)) return false;
      }
      array->Assign(*static_cast<const ParamArray *>(from));
      ++handled;
    }
    else if (access < PAAddOnly)
    {
      if (existing)
      {
        RString replaced = existing->GetName().GetRString();
        own.Reset();
        Delete(replaced);
      }
      // The old value is deleted and the source's value cloned, so the member takes the source's
      // kind.
      if (AddEntry(from->CloneValue(), true)) ++handled;
    }
    else
      CheckWriteAccess(existing ? FormatText("**Update** entry%s", existing->GetName().Data()) : RString("**Update**"));
  }
  Compact();
  return _members.Size() == handled && baseInOrder;
}
