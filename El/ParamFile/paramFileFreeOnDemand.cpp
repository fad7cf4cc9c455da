// The free-on-demand side of ParamFile: releasing loaded class bodies, and registering for it.
#include "El/ParamFile/paramFile.hpp"
#include "El/ParamFile/paramReport.hpp"

namespace
{
/// The fixed estimate of one loaded class body, in bytes.
constexpr unsigned BytesPerClassBody = 200;
} // namespace

unsigned ParamFile::FreeOneItem()
{
  ParamClass *oldest = GetFirstLoadedClass();
  if (!oldest) return 0;
  int before = GetLoadedClassCount();
  ParamClass *parent = oldest->GetParentClass();
  int index = parent ? parent->FindIndex(oldest->GetName()) : -1;
  if (index < 0 || parent->GetMember(index) != oldest)
  {
    ParamReportError("Class not found");
    RemoveLoadedClass(oldest);
    return 1;
  }
  parent->UnloadMember(index);
  unsigned released = static_cast<unsigned>(before - GetLoadedClassCount()) * BytesPerClassBody;
  return released != 0 ? released : 1;
}

void ParamFile::RegisterIfUnloadable(IParamClassSource *source)
{
  static_cast<IMemoryFreeOnDemand *>(this)->Unlink();
  if (source && source->CanUnload()) RegisterFreeOnDemand(this);
}
