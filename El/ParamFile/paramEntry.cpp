// ParamEntry defaults (wrong-kind answers), the context path and the lookup references.
#include "El/ParamFile/paramEntry.hpp"

#include "El/ParamFile/paramClass.hpp"
#include "El/ParamFile/paramReport.hpp"

namespace
{
// The one shared test under which every entry is visible; GAllVisible points at it as the lookups'
// default test.
const ParamEntryAllVisible AllVisible;

/// Room for one step of a context path: 511 chars and the terminator.
constexpr int ContextBufferSize = 512;
} // namespace

IParamVisibleTest *const GAllVisible = const_cast<ParamEntryAllVisible *>(&AllVisible);

// ---------------------------------------------------------------------------------------------
// ParamEntryRef and ParamClassRef

ParamEntryRef::ParamEntryRef(ParamClass *owner, ParamEntry *entry) : _owner(owner), _entry(entry)
{
  // Locking the owner makes its lock count exceed the links counted by LockedOnlyFrom, so the
  // class holding `_entry` is not unloaded while this reference lives.
  if (_owner) _owner->Lock();
}

ParamEntryRef::ParamEntryRef(const ParamEntryRef &src) : _owner(src._owner), _entry(src._entry)
{
  if (_owner) _owner->Lock();
}

ParamEntryRef &ParamEntryRef::operator=(const ParamEntryRef &src)
{
  // The new owner is locked before the old one is unlocked, so assigning a reference to the same
  // owner never drops its count to zero in between.
  if (src._owner) src._owner->Lock();
  ParamClass *old = _owner;
  _owner = src._owner;
  _entry = src._entry;
  if (old) old->Unlock();
  return *this;
}

ParamEntryRef &ParamEntryRef::operator=(ParamEntryRef &&src) noexcept
{
  // The lock is taken over without a new Lock. `src` is emptied so it holds no lock to give back.
  if (this != &src)
  {
    ParamClass *old = _owner;
    _owner = src._owner;
    _entry = src._entry;
    src._owner = nullptr;
    src._entry = nullptr;
    if (old) old->Unlock();
  }
  return *this;
}

void ParamEntryRef::Reset()
{
  ParamClass *old = _owner;
  _owner = nullptr;
  _entry = nullptr;
  if (old) old->Unlock();
}

// The error entry serves as both owner and entry, so it is locked like any other class.
ParamEntryRef ParamEntryRef::Error() { return ParamEntryRef(&GEntryError, &GEntryError); }

// Null for an empty reference, a placeholder or a non-class entry.
ParamClass *ParamEntryRef::GetClass() const { return _entry ? _entry->GetLoadedClass() : nullptr; }

ParamClassRef::ParamClassRef(ParamClass *cls) : _class(cls)
{
  if (_class) _class->Lock();
}

ParamClassRef::ParamClassRef(const ParamClassRef &src) : _class(src._class)
{
  if (_class) _class->Lock();
}

ParamClassRef &ParamClassRef::operator=(ParamClass *cls)
{
  if (cls) cls->Lock();
  ParamClass *old = _class;
  _class = cls;
  if (old) old->Unlock();
  return *this;
}

ParamClassRef &ParamClassRef::operator=(ParamClassRef &&src) noexcept
{
  if (this != &src)
  {
    ParamClass *old = _class;
    _class = src._class;
    src._class = nullptr;
    if (old) old->Unlock();
  }
  return *this;
}

void ParamClassRef::Reset()
{
  ParamClass *old = _class;
  _class = nullptr;
  if (old) old->Unlock();
}

// ---------------------------------------------------------------------------------------------
// Construction and the context path

ParamEntry::ParamEntry(const char *name)
{
  // A null or empty name leaves `_name` empty, so the entry is unnamed.
  if (name && *name) _name = RStringBanked(name);
}

ParamEntry::ParamEntry(const ParamEntry &)
{
  ParamReportError("Not supported");
}

// The path is built from the inside out. Example: member "x" of B in A in file f gives "x", then
// "B.x", then "A/B.x", then "f/A/B.x". Without a member the same steps give "f/A/B/". Each step
// puts the name before the path so far and cuts the result to 511 chars, so an overlong path loses
// its innermost part.
RString ParamEntry::GetContext(const char *member) const
{
  char path[ContextBufferSize];
  StrCopyLimited(path, member ? member : "", sizeof(path));
  bool memberGiven = member != nullptr;
  const ParamEntry *entry = this;
  for (;;)
  {
    char step[ContextBufferSize];
    StrCopyLimited(step, entry->GetName(), sizeof(step));
    StrAppendLimited(step, memberGiven ? "." : "/", sizeof(step));
    StrAppendLimited(step, path, sizeof(step));
    StrCopyLimited(path, step, sizeof(path));
    memberGiven = false;
    const ParamClass *cls = entry->GetLoadedClass();
    // The walk stops at an entry that is not a loaded class, or at one without a parent (the
    // file).
    if (!cls || !cls->GetParentClass()) break;
    entry = cls->GetParentClass();
  }
  return RString(path);
}

// ---------------------------------------------------------------------------------------------
// Wrong-kind reports

void ParamEntry::ReportNotClass(const char *name) const
{
  // A null member name is printed as empty.
  FrameReportErrorCoded(ParamErrorCode, "'%s' is not a class ('%s' accessed)", GetContext().Data(), name ? name : "");
}

void ParamEntry::ReportNotClass() const
{
  FrameReportErrorCoded(ParamErrorCode, "'%s' is not a class.", GetContext().Data());
}

void ParamEntry::ReportNotValue() const
{
  FrameReportErrorCoded(ParamErrorCode, "'%s' is not a value", GetContext().Data());
}

void ParamEntry::ReportNotArray() const
{
  FrameReportErrorCoded(ParamErrorCode, "'%s' is not an array.", GetContext().Data());
}

// ---------------------------------------------------------------------------------------------
// Defaults of the virtual operations

void ParamEntry::CopySource(const ParamEntry &) { ParamReportError("Cannot set entry owner"); }
// Only classes carry a source, so other entries refuse to be given one.
void ParamEntry::SetSource(IParamClassSource *, bool) { ParamReportError("Cannot set entry owner"); }
void ParamEntry::SetNoStreaming(bool) { ParamReportError("Cannot set entry streaming"); }

IParamClassSource *ParamEntry::GetSource() const
{
  ParamReportError("Not supported");
  return nullptr;
}

RString ParamEntry::GetOwnerName() const
{
  ParamReportError("Not supported");
  return RString();
}

RString ParamEntry::GetSourceDebugName() const
{
  ParamReportError("Not supported");
  return RString();
}

bool ParamEntry::IsVisible(const IParamVisibleTest &) const
{
  ParamReportError("ParamEntry does not know if it is visible");
  // True lets a lookup treat the entry as visible despite the report.
  return true;
}

ParamEntry *ParamEntry::CloneValue() const
{
  ReportNotValue();
  return nullptr;
}

RStringBanked ParamEntry::GetValue() const
{
  ReportNotValue();
  return RStringBanked();
}

RString ParamEntry::GetValueString() const
{
  ReportNotValue();
  return RString();
}

float ParamEntry::GetFloat() const
{
  ReportNotValue();
  return 0.0f;
}

int ParamEntry::GetInt() const
{
  ReportNotValue();
  return 0;
}

bool ParamEntry::GetBool() const
{
  ReportNotValue();
  return false;
}

int ParamEntry::GetIntValue() const
{
  ReportNotValue();
  return 0;
}

RString ParamEntry::GetValueRaw() const
{
  ReportNotValue();
  return RString();
}

RString ParamEntry::GetValueText() const
{
  ReportNotValue();
  return RString();
}

void ParamEntry::SetValue(int, int)
{
  // The indexed setters report with their own text, which names the missing array.
  FrameReportErrorCoded(ParamErrorCode, "SetValue: '%s' not an array", GetContext().Data());
}

void ParamEntry::SetValue(int, float)
{
  FrameReportErrorCoded(ParamErrorCode, "SetValue: '%s' not an array", GetContext().Data());
}

void ParamEntry::SetValue(int, const RString &)
{
  FrameReportErrorCoded(ParamErrorCode, "SetValue: '%s' not an array", GetContext().Data());
}

void ParamEntry::SetValue(int) { ReportNotValue(); }
void ParamEntry::SetValue(float) { ReportNotValue(); }
void ParamEntry::SetValue(const RString &) { ReportNotValue(); }

// The report names the member that was to be added.
void ParamEntry::Add(const RString &name, int) { ReportNotClass(name); }
void ParamEntry::Add(const RString &name, float) { ReportNotClass(name); }
void ParamEntry::Add(const RString &name, const RString &) { ReportNotClass(name); }

ParamClassRef ParamEntry::AddClass(const RString &name, bool, bool)
{
  ReportNotClass(name);
  return ParamClassRef();
}

ParamEntryRef ParamEntry::AddArray(const RString &name)
{
  ReportNotClass(name);
  return ParamEntryRef();
}

void ParamEntry::Clear() { ReportNotArray(); }
void ParamEntry::Delete(const RString &name) { ReportNotClass(name); }

void ParamEntry::AddValue(const RString &) { ReportNotArray(); }
void ParamEntry::AddValue(int) { ReportNotArray(); }
void ParamEntry::AddValue(float) { ReportNotArray(); }

IParamArrayValue *ParamEntry::AddArrayValue()
{
  ReportNotArray();
  return nullptr;
}

int ParamEntry::GetEntryCount() const
{
  ReportNotClass();
  return 0;
}

ParamEntryRef ParamEntry::GetEntry(int) const
{
  ReportNotClass();
  // Unlike the empty reference the lookups answer, this points at GEntryError, so a caller that
  // goes on using it reaches an entry that exists.
  return ParamEntryRef::Error();
}

void ParamEntry::OptimizeFind() { ReportNotClass(); }

const IParamArrayValue &ParamEntry::operator[](int) const
{
  FrameReportErrorCoded(ParamErrorCode, "[]: '%s' not an array", GetContext().Data());
  // The shared empty item is answered, so the caller always gets something to read.
  return ParamEmptyArrayItemNotArray();
}

int ParamEntry::Size() const
{
  FrameReportErrorCoded(ParamErrorCode, "Size: '%s' not an array", GetContext().Data());
  return 0;
}

void ParamEntry::DeleteValue(int)
{
  FrameReportErrorCoded(ParamErrorCode, "DeleteValue: '%s' not an array", GetContext().Data());
}

ParamEntryRef ParamEntry::FindEntryNoInheritance(const char *name, const IParamVisibleTest &) const
{
  ReportNotClass(name);
  return ParamEntryRef();
}

ParamEntryRef ParamEntry::FindEntry(const char *name, const IParamVisibleTest &) const
{
  ReportNotClass(name);
  return ParamEntryRef();
}

bool ParamEntry::HasVisibleEntry(const char *name, const IParamVisibleTest &) const
{
  ReportNotClass(name);
  return false;
}

ParamEntryRef ParamEntry::FindEntryPath(const char *) const
{
  ReportNotClass("");
  return ParamEntryRef();
}

ParamEntryRef ParamEntry::LookupEntry(const char *name) const
{
  ReportNotClass(name);
  return ParamEntryRef::Error();
}

bool ParamEntry::RequestEntry(const char *name, bool)
{
  ReportNotClass(name);
  // True so that a caller waiting for readiness does not wait forever on an entry of the wrong
  // kind.
  return true;
}

ParamEntryRef ParamEntry::GetParent() const
{
  // An entry of the wrong kind has no parent or base, so both answer an empty reference.
  ReportNotClass("");
  return ParamEntryRef();
}

ParamEntryRef ParamEntry::GetBase() const
{
  ReportNotClass("");
  return ParamEntryRef();
}
