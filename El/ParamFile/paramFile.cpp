// ParamFile: the root class of a configuration file, its evaluator and its loaded-class list.
#include "El/ParamFile/paramFile.hpp"

#include <cstring>

#include "El/ParamFile/paramReport.hpp"

namespace
{
/// The fixed estimate of the memory one loaded class body holds.
constexpr unsigned BytesPerLoadedClass = 200;
} // namespace

ParamFile::ParamFile() : _evaluator(nullptr) {}

// Clear already deletes the evaluator through SetEvaluator(nullptr), so the delete that follows
// acts on null; the list is cleared here for classes that Clear did not unlink.
ParamFile::~ParamFile()
{
  Clear();
  _loadedClasses.Clear();
  delete _evaluator;
  _evaluator = nullptr;
}

void ParamFile::Clear()
{
  ReleaseLinks();
  DestroyMembers();
  _name = RStringBanked();
  // SetEvaluator(nullptr) deletes the owned evaluator.
  SetEvaluator(nullptr);
  LeaveLoadedList();
  _source.Reset();
}

// For "C:\cfg\a.cpp" this gives "a.cpp", and for "C:a.cpp" it also gives "a.cpp"; on an empty
// name, the name[0] test stops name[1] from being read.
RString ParamFile::GetDebugName() const
{
  const char *name = GetName().Data();
  if (const char *slash = std::strrchr(name, '\\')) return RString(slash + 1);
  if (name[0] && name[1] == ':') return RString(name + 2);
  return RString(name);
}

void ParamFile::SetSource(IParamClassSource *source)
{
  // Registration comes before the tree receives the source; `true` passes the source on to the
  // whole tree.
  RegisterIfUnloadable(source);
  ParamClass::SetSource(source, true);
}

// ---------------------------------------------------------------------------------------------
// Loaded-class list

void ParamFile::AddLoadedClass(ParamClass *cls)
{
  // The IsInList test keeps a class from being inserted twice.
  if (!cls->IsInList()) _loadedClasses.Insert(cls);
}

void ParamFile::RemoveLoadedClass(ParamClass *cls)
{
  if (cls->IsInList()) _loadedClasses.Remove(cls);
}

void ParamFile::MarkClassUsed(ParamClass *cls)
{
  // Removing and then re-adding moves the class to the end, so GetFirstLoadedClass still returns
  // the one used longest ago. Unlisted classes are left alone.
  if (!cls->IsInList()) return;
  IParamClassSource *source = cls->GetSource();
  ParamFile *file = source ? source->GetOwnerFile() : nullptr;
  if (!file)
  {
    ParamReportError("No file - no cache");
    return;
  }
  file->RemoveLoadedClass(cls);
  file->AddLoadedClass(cls);
}

RString ParamFile::JoinContextPath(const ParamEntry &entry, const char *name)
{
  // With a context of "cfg\A" and a name of "b", the result is "cfg\A\b"; a null name leaves a
  // trailing backslash.
  return entry.GetContext() + "\\" + (name ? name : "");
}

unsigned ParamFile::GetMemoryHeld() const
{
  // Three listed classes give 600.
  return static_cast<unsigned>(_loadedClasses.Size()) * BytesPerLoadedClass;
}

// ---------------------------------------------------------------------------------------------
// Evaluator

void ParamFile::SetEvaluator(Evaluator *evaluator)
{
  // Without this check, installing the current evaluator again would delete it.
  if (evaluator == _evaluator) return;
  delete _evaluator;
  _evaluator = evaluator;
}

RString ParamFile::EvaluateString(const char *text) const
{
  return _evaluator ? _evaluator->EvaluateString(text) : RString();
}

void ParamFile::BeginEvaluation() const
{
  if (_evaluator) _evaluator->BeginEvaluation();
}

void ParamFile::EndEvaluation() const
{
  if (_evaluator) _evaluator->EndEvaluation();
}

float ParamFile::EvaluateFloat(const char *text) const { return _evaluator ? _evaluator->EvaluateFloat(text) : 0.0f; }

float ParamFile::EvaluateNumber(const char *text) const { return _evaluator ? _evaluator->EvaluateNumber(text) : 0.0f; }

void ParamFile::Execute(const char *text) const
{
  if (_evaluator) _evaluator->Execute(text);
}

void ParamFile::DefineVariable(const char *name, float value, bool a, bool b) const
{
  if (_evaluator) _evaluator->DefineVariable(name, value, a, b);
}
