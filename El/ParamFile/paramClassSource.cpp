// Class sources: owner names, source names, reloadability and the reading context they keep.
#include "El/ParamFile/paramClassSource.hpp"

#include "El/ParamFile/paramClass.hpp"
#include "El/ParamFile/paramFileContext.hpp"
#include "El/ParamFile/paramReport.hpp"
#include "El/QStream/qFStreamB.hpp"

namespace
{
/// The priority of the data requests of a reloadable source.
constexpr int RequestPriority = 100;
/// The first version whose context a source keeps for later loads.
constexpr int ContextVersion = 8;

/// `name` in lower case, banked; a shared text is copied before it is changed.
RStringBanked LowerCaseBanked(const char *name)
{
  RString text(name);
  if (!text.IsLowerCase())
    for (char *c = text.MutableText(); *c; ++c) *c = AsciiToLower(*c);
  return RStringBanked(text.Data());
}
} // namespace

// ---------------------------------------------------------------------------------------------
// ParamClassOwner

ParamClassOwner::ParamClassOwner(const char *owner) : _owner(LowerCaseBanked(owner)) {}

RString ParamClassOwner::GetDebugName() const { return GetOwnerName() + ":" + GetSourceName(); }

void ParamClassOwner::SetOwnerName(RString name) { _owner = LowerCaseBanked(name); }

// ---------------------------------------------------------------------------------------------
// ParamClassOwnerFilename

ParamClassOwnerFilename::ParamClassOwnerFilename(const char *owner, ParamFile *ownerFile, const char *fileName)
  : ParamClassOwner(owner), _file(ownerFile), _in(new QIFStreamB), _fileName(fileName)
{
  _in->AutoOpen(fileName);
}

ParamClassOwnerFilename::~ParamClassOwnerFilename() = default;

bool ParamClassOwnerFilename::RequestData(int offset, int size)
{
  if (size < 1) return true;
  // A second reader, so the position of the one that reads bodies stays where it is.
  std::unique_ptr<QIStream> reader(_in->Clone());
  return reader->RequestData(nullptr, nullptr, RequestPriority, offset, size);
}

bool ParamClassOwnerFilename::GetContext(ParamFileContext &context)
{
  if (_context.version < ContextVersion) return false;
  context._source = this;
  context._wholeTree = _context.wholeTree != 0;
  context._version = _context.version;
  context._trailingOffset = _context.trailingOffset;
  return true;
}

void ParamClassOwnerFilename::SetContext(const ParamFileContext &context)
{
  _context.wholeTree = context._wholeTree ? 1 : 0;
  _context.version = context._version;
  _context.trailingOffset = context._trailingOffset;
}

// ---------------------------------------------------------------------------------------------
// Sources that read bodies once

void ParamClassOwnerNoUnload::LoadClass(ParamClass *, const char *) { ParamReportError("Not implemented"); }

bool ParamClassOwnerNoUnload::LoadBaseName(RString &, ParamClassPlaceholder *)
{
  ParamReportError("Not implemented");
  return true;
}

RString ParamClassOwnerNoUnload::GetSourceName() const { return RString("(no unload)"); }

void ParamClassOwnerEntry::LoadClass(ParamClass *, const char *) { ParamReportError("Not implemented"); }

RString ParamClassOwnerEntry::GetSourceName() const
{
  return RString("entry-") + (_entry ? _entry->GetContext() : RString());
}

void ParamClassOwnerIndirectNoUnload::LoadClass(ParamClass *, const char *) { ParamReportError("Not implemented"); }

bool ParamClassOwnerIndirectNoUnload::LoadBaseName(RString &, ParamClassPlaceholder *)
{
  ParamReportError("Not implemented");
  return true;
}

RString ParamClassOwnerIndirectNoUnload::GetOwnerName() const { return _wrapped ? _wrapped->GetOwnerName() : RString(); }

RString ParamClassOwnerIndirectNoUnload::GetDebugName() const { return GetOwnerName() + ":" + GetSourceName(); }

RString ParamClassOwnerIndirectNoUnload::GetSourceName() const
{
  return RString("(") + (_wrapped ? _wrapped->GetSourceName() : RString()) + " - no unload)";
}

void ParamClassOwnerIndirectNoUnload::SetOwnerName(RString)
{
  ParamReportError("SetOwnerName should never be used on indirect classes");
}
