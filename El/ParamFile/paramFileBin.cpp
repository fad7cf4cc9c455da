// Binarized configuration files: the whole-file reader and writer and the on-demand body loads.
#include <memory>
#include <new>

#include "El/ParamFile/paramFile.hpp"
#include "El/ParamFile/paramFileContext.hpp"
#include "El/ParamFile/paramReport.hpp"
#include "El/QStream/qFBank.hpp"
#include "El/QStream/qFStreamB.hpp"
#include "El/QStream/qOStream.hpp"
#include "El/QStream/serializeBin.hpp"

namespace
{
/// Bytes read ahead for a base name at the start of a body.
constexpr int BaseNamePrefetch = 1024;
/// Prefetch everything the stream holds.
constexpr int PrefetchWhole = -2;

/// The load after the stream is open: header and tree, then the evaluator state at the
/// trailing section. Any read past the end of the data is the structure error.
int LoadBin(ParamFile &file, QIStream &in, IParamClassSource *source, ParamFileContext &context, EvaluatorPassThrough pass)
{
  SerializeBinStream f(&in);
  file.SerializeBinFile(f, source, context);
  if (f.GetError() != 0) return f.GetError();
  if (in.GetError() != LSOK) return ParamFileReadError;
  file.SetFile(&file);
  if (!file.GetEvaluator()) file.SetEvaluator(GEvaluatorFunctions->CreateEvaluator(pass.a, pass.b, true));
  if (Evaluator *evaluator = file.GetEvaluator()) evaluator->LoadState(f);
  if (f.GetError() == 0) context.DataEnded(f);
  return f.GetError();
}

/// A whole-tree load of a file: the file is read into memory in one pass and the tree loaded
/// from there. Read page by page while the tree is built, a file took a page buffer for every
/// 4 KB in between the tree's own allocations, about a quarter of the load. A file that cannot
/// be read whole this way (size unknown, no memory, a short or failed read) is loaded from the
/// file stream as it is read, so its results stay those of that reading.
int LoadWholeBin(ParamFile &file, QIStream &in, IParamClassSource *source, ParamFileContext &context,
                 EvaluatorPassThrough pass)
{
  int size = in.GetDataSize();
  std::unique_ptr<char[]> data(size > 0 ? new (std::nothrow) char[static_cast<size_t>(size)] : nullptr);
  if (data)
  {
    int read = in.Read(data.get(), size);
    if (read == size && in.GetError() == LSOK && !in.Fail())
    {
      QIStrStream memory(data.get(), size);
      return LoadBin(file, memory, source, context, pass);
    }
    in.Seek(0);
  }
  return LoadBin(file, in, source, context, pass);
}

/// Prepares `f`, over a private copy of a source's stream, with the reading context: the one
/// the source kept (version 8), else read from the file's header. False when the header is
/// refused; `what` names the class or placeholder in the reports.
bool ReadSourceHeader(ParamClassOwnerFilename &owner, SerializeBinStream &f, ParamFileContext &context, const RString &what)
{
  f.SetContext(&context);
  if (owner.GetContext(context)) return true;
  context._source = &owner;
  if (!context.CheckSignature(f))
  {
    FrameReportWarning("Bad format while loading %s", what.Data());
    return false;
  }
  if (!context.ReadVersion(f))
  {
    FrameReportWarning("Error while loading %s", what.Data());
    return false;
  }
  return true;
}

/// A copy of the source's stream at the start of the file.
std::unique_ptr<QIStream> CopySourceStream(const ParamClassOwnerFilename &owner)
{
  std::unique_ptr<QIStream> copy(owner.GetStream().Clone());
  copy->Seek(0);
  return copy;
}
} // namespace

int ParamFile::ParseBin(const char *name, IParamClassSource *source, EvaluatorPassThrough pass)
{
  ParamFileContext context(true);
  return ParseBinFile(name, source, context, pass);
}

bool ParamFile::ParseBinOk(const char *name, IParamClassSource *source, EvaluatorPassThrough pass)
{
  return ParseBin(name, source, pass) == ParamFileOK;
}

int ParamFile::ParseBinFile(const char *name, IParamClassSource *source, ParamFileContext &context, EvaluatorPassThrough pass)
{
  Clear();
  SetName(RStringBanked(name));
  if (!FileExist(name)) return ParamFileMissing;
  QIFStreamB in;
  in.AutoOpen(name);
  in.Prefetch(PrefetchWhole);
  if (context._wholeTree) return LoadWholeBin(*this, in, source, context, pass);
  return LoadBin(*this, in, source, context, pass);
}

int ParamFile::ParseBinFromBank(QFBank &bank, const char *name, EvaluatorPassThrough pass)
{
  Clear();
  SetName(RStringBanked(name));
  QIFStreamB in;
  in.OpenInBank(bank, name);
  if (in.Fail() || in.Eof()) return ParamFileBankEntry;
  ParamFileContext context(true);
  CountedRef<IParamClassSource> source(new ParamClassOwnerNoUnload(name, name));
  return LoadBin(*this, in, source, context, pass);
}

bool ParamFile::ParseBinFromBankOk(QFBank &bank, const char *name, EvaluatorPassThrough pass)
{
  return ParseBinFromBank(bank, name, pass) == ParamFileOK;
}

int ParamFile::ParseBinStream(QIStream &in, IParamClassSource *source, ParamFileContext &context, EvaluatorPassThrough pass)
{
  Clear();
  in.Prefetch(PrefetchWhole);
  return LoadBin(*this, in, source, context, pass);
}

bool ParamFile::ParseBinStreamOk(QIStream &in, IParamClassSource *source, ParamFileContext &context, EvaluatorPassThrough pass)
{
  return ParseBinStream(in, source, context, pass) == ParamFileOK;
}

void ParamFile::SerializeBinFile(SerializeBinStream &f, IParamClassSource *source, ParamFileContext &context)
{
  context._source = source;
  if (!context.CheckSignature(f)) return;
  void *outer = f.GetContext();
  f.SetContext(&context);
  if (f.IsSaving())
  {
    context._version = ParamFileVersionCurrent;
    int zero = 0;
    int version = ParamFileVersionCurrent;
    f.TransferInt(zero);
    f.TransferInt(version);
    int trailing = f.ReserveOffset();
    SerializeBin(f);
    f.PatchOffset(trailing);
  }
  else
  {
    if (!context.ReadVersion(f))
    {
      f.SetContext(outer);
      return;
    }
    if (source) source->SetContext(context);
    if (context._version < ParamFileVersionBodyOffsets && source && source->CanUnload())
    {
      FrameLogError("Config %s may not be streamed, old version %d", source->GetDebugName().Data(), context._version);
      context._source = new ParamClassOwnerIndirectNoUnload(source);
    }
    SerializeBin(f);
    if (f.GetError() == 0 && context._version >= ParamFileVersionBaseNameTransfer)
    {
      int position = f.TellG();
      int size = f.GetLoadStream()->GetDataSize();
      int trailing = context._trailingOffset;
      if (trailing < position || (size > 0 && trailing > size))
        context.StructureError(f, "trailing offset %d outside %d to %d", trailing, position, size);
      else
        f.SeekG(trailing);
    }
  }
  f.SetContext(outer);
  // Saving does not change where the bodies come from.
  RegisterIfUnloadable(f.IsSaving() ? GetSource() : context._source.GetRef());
}

bool ParamFile::SaveBinStream(QOStream &out)
{
  SerializeBinStream f(&out);
  ParamFileContext context(true);
  SerializeBinFile(f, nullptr, context);
  if (!GetEvaluator()) SetEvaluator(GEvaluatorFunctions->CreateEvaluator(nullptr, nullptr, true));
  if (Evaluator *evaluator = GetEvaluator()) evaluator->SaveState(f);
  return f.GetError() == 0 && !out.Fail();
}

bool ParamFile::SaveBin(const char *name)
{
  QOFStream out(name);
  bool saved = SaveBinStream(out);
  out.Close();
  return saved && !out.Fail();
}

void ParamClassOwnerFilename::LoadClass(ParamClass *cls, const char *name)
{
  std::unique_ptr<QIStream> copy = CopySourceStream(*this);
  SerializeBinStream f(copy.get());
  ParamFileContext context(true);
  if (!ReadSourceHeader(*this, f, context, cls->GetContext())) return;
  if (context._version < ParamFileVersionBodyOffsets)
    FrameLogText("Streaming with old version %d may be buggy", context._version);
  int offset = cls->GetSourceOffset();
  ParamAssert(offset >= 0, "cls._sourceOffset>=0");
  if (offset < 0) return;
  f.SeekG(offset);
  cls->SerializeBin(f);
  if (f.GetError() != 0) FrameReportWarning("Error while loading %s", cls->GetContext().Data());
  ParamClass *root = cls->GetRoot();
  cls->SetFile(root ? root->GetParamFile() : nullptr);
}

bool ParamClassOwnerFilename::LoadBaseName(RString &base, ParamClassPlaceholder *placeholder)
{
  std::unique_ptr<QIStream> copy = CopySourceStream(*this);
  SerializeBinStream f(copy.get());
  ParamFileContext context(true);
  if (!ReadSourceHeader(*this, f, context, placeholder->GetContext()) || context._version != ParamFileVersionCurrent) return true;
  int offset = placeholder->GetSourceOffset();
  ParamAssert(offset >= 0, "cls._sourceOffset>=0");
  if (offset < 0) return true;
  f.SeekG(offset);
  f.Prefetch(BaseNamePrefetch);
  RStringBanked name;
  f.TransferStringBanked(name);
  base = name.GetRString();
  return true;
}
