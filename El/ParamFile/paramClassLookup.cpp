// ParamClass lookup: members by name through bases and enclosing classes, paths and sections.
#include <cstring>

#include "El/ParamFile/configNesting.hpp"
#include "El/ParamFile/paramClass.hpp"
#include "El/ParamFile/paramReport.hpp"

ParamEntryRef ParamClass::FindOwnEntry(const char *name, const IParamVisibleTest &test) const
{
  int i = FindIndex(name);
  if (i < 0) return ParamEntryRef();
  if (!test.IsVisible(*this, *_members[i]))
  {
    FrameLogText("Entry %s in %s is not visible", _members[i]->GetName().Data(), GetName().Data());
    return ParamEntryRef();
  }
  LoadMember(i);
  ParamEntry *entry = _members[i];
  if (ParamClass *cls = entry->GetLoadedClass()) return ParamEntryRef(cls, cls);
  return ParamEntryRef(const_cast<ParamClass *>(this), entry);
}

ParamEntryRef ParamClass::FindEntryScoped(const char *name, bool parents, bool bases, const IParamVisibleTest &test) const
{
  // Walked, not recursed: a chain of bases as long as the input makes it never reaches the
  // stack, and one longer than the readers accept (or looping) is cut off.
  for (const ParamClass *scope = this; scope; scope = parents ? scope->_parent.GetRef() : nullptr)
  {
    int links = 0;
    for (const ParamClass *cls = scope; cls; cls = cls->_base)
    {
      ParamEntryRef found = cls->FindOwnEntry(name, test);
      if (found.NotNull()) return found;
      if (!bases) break;
      if (cls->_base && ++links > ConfigMaxBaseChain)
      {
        FrameLogError("%s: base classes chained deeper than %d levels", scope->GetContext().Data(), ConfigMaxBaseChain);
        break;
      }
    }
  }
  return ParamEntryRef();
}

ParamEntryRef ParamClass::FindEntryNoInheritance(const char *name, const IParamVisibleTest &test) const
{
  return FindEntryScoped(name, false, false, test);
}

ParamEntryRef ParamClass::FindEntry(const char *name, const IParamVisibleTest &test) const
{
  return FindEntryScoped(name, false, true, test);
}

bool ParamClass::HasVisibleEntry(const char *name, const IParamVisibleTest &test) const
{
  // A class with a base leaves the outer scope to its base chain. The walk passes at most a
  // full chain of bases per enclosing class; a longer one loops.
  constexpr int MaxSteps = (ConfigMaxBaseChain + 1) * (ConfigMaxNesting + 1);
  int steps = 0;
  for (const ParamClass *cls = this; cls; cls = cls->_base ? cls->_base.GetRef() : cls->_parent.GetRef())
  {
    int i = cls->FindIndex(name);
    if (i >= 0)
    {
      if (test.IsVisible(*cls, *cls->_members[i])) return true;
      FrameLogText("Entry %s in %s is not visible", cls->_members[i]->GetName().Data(), cls->GetName().Data());
    }
    if (++steps > MaxSteps)
    {
      FrameLogError("%s: base classes chained deeper than %d levels", GetContext().Data(), ConfigMaxBaseChain);
      return false;
    }
  }
  return false;
}

ParamEntryRef ParamClass::LookupEntry(const char *name) const
{
  ParamEntryRef found = FindEntry(name, *GAllVisible);
  if (found.IsNull())
  {
    FrameReportErrorCoded(ParamErrorCode, "No entry '%s'.", GetContext(name).Data());
    return ParamEntryRef::Error();
  }
  if (found.GetClass()) return found;
  // A value found in a base is answered with the class asked as its owner.
  return ParamEntryRef(const_cast<ParamClass *>(this), found.GetEntry());
}

ParamEntryRef ParamClass::FindEntryPath(const char *path) const
{
  ParamEntryRef result(const_cast<ParamClass *>(this), const_cast<ParamClass *>(this));
  const char *rest = path ? path : "";
  while (*rest)
  {
    const char *slash = std::strchr(rest, '/');
    RString component = slash ? RString(rest, static_cast<int>(slash - rest)) : RString(rest);
    ParamEntryRef found = result.GetClass()->FindEntry(component, *GAllVisible);
    if (found.IsNull() || !found.GetClass()) break;
    result = found;
    if (!slash) break;
    rest = slash + 1;
  }
  return result;
}

ParamClassRef ParamClass::GetSection(const char *name) const
{
  ParamEntryRef found = FindEntryScoped(name, false, true, *GAllVisible);
  if (ParamClass *cls = found.GetClass()) return ParamClassRef(cls);
  FrameReportErrorCoded(ParamErrorCode, "No section '%s' in '%s'", name, GetName().Data());
  return ParamClassRef(&GEntryError);
}

ParamClassRef ParamClass::FindClass(const char *name) const
{
  ParamEntryRef found = FindEntryScoped(name, false, false, *GAllVisible);
  return ParamClassRef(found.NotNull() ? found->GetClassInterface() : nullptr);
}
