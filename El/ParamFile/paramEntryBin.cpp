// Binarized transfer of entries: values, arrays and their items, and class bodies.
#include <cstring>
#include <optional>

#include "El/ParamFile/configNesting.hpp"
#include "El/ParamFile/paramFile.hpp"
#include "El/ParamFile/paramFileContext.hpp"
#include "El/ParamFile/paramReport.hpp"
#include "El/QStream/serializeBin.hpp"

namespace
{
/// Smallest member record: a type byte and an empty name.
constexpr int MinMemberRecordBytes = 2;
/// Smallest array item: a type byte and one payload byte (an empty text or a varint count).
constexpr int MinItemBytes = 2;

/// Class bodies and arrays being loaded on this thread.
thread_local int GBinNesting = 0;

/// True (and the structure error set) when the level being loaded lies too deep.
bool NestedTooDeep(const ConfigNesting &level, ParamFileContext &context, SerializeBinStream &f)
{
  if (!level.Exceeded()) return false;
  context.StructureError(f, "classes and arrays nested deeper than %d levels at offset %d", ConfigMaxNesting, f.TellG());
  return true;
}

/// The context of a transfer while it lasts. A serializer without one (an entry transferred
/// on its own) gets a version-8 context here, on the stack, for as long as the outermost
/// transfer runs; the transfers nested in it find it in the serializer. The fallback is never
/// kept per thread: the runtime of the Windows build frees a thread's own variables before it
/// runs their destructors, so a context kept there was destroyed in freed heap memory when
/// its thread ended.
class TransferContext
{
public:
  explicit TransferContext(SerializeBinStream &f) : _f(f), _context(ParamFileContext::Of(f))
  {
    if (_context) return;
    _own.emplace();
    _own->_version = ParamFileVersionCurrent;
    _context = &*_own;
    _f.SetContext(_context);
  }
  ~TransferContext()
  {
    if (_own) _f.SetContext(nullptr);
  }
  TransferContext(const TransferContext &) = delete;
  TransferContext &operator=(const TransferContext &) = delete;

  ParamFileContext &operator*() const { return *_context; }
  ParamFileContext *operator->() const { return _context; }

private:
  SerializeBinStream &_f;
  ParamFileContext *_context;
  std::optional<ParamFileContext> _own; ///< the fallback, only for a serializer without context
};

void TransferName(SerializeBinStream &f, RStringBanked &name) { TransferContext(f)->TransferName(f, name); }

void TransferCount(SerializeBinStream &f, int &count) { TransferContext(f)->TransferInt(f, count, ParamFileVersionVarIntCounts); }

/// Writes the type byte when saving; when loading it was read by whoever made the object.
void TransferTypeCode(SerializeBinStream &f, ParamValueTypeCode code)
{
  if (!f.IsSaving()) return;
  unsigned char byte = static_cast<unsigned char>(code);
  f.TransferByte(byte);
}

void TransferFloat(SerializeBinStream &f, float &value)
{
  int bits = 0;
  std::memcpy(&bits, &value, sizeof(bits));
  f.TransferInt(bits);
  std::memcpy(&value, &bits, sizeof(bits));
}

unsigned char ReadTypeByte(SerializeBinStream &f)
{
  unsigned char byte = 0;
  f.TransferByte(byte);
  return byte;
}
} // namespace

ParamEntry *CreateValueEntry(SerializeBinStream &f)
{
  TransferContext context(f);
  int code = ReadTypeByte(f);
  if (context->DataEnded(f)) return nullptr;
  switch (code)
  {
  case ParamValueTypeString: return new ParamValueSpec<ParamRawValue>();
  case ParamValueTypeFloat: return new ParamValueSpec<ParamRawValueFloat>();
  case ParamValueTypeInt: return new ParamValueSpec<ParamRawValueInt>();
  case ParamValueTypeExpression: return new ParamValueSpec<ParamRawValueExpression>();
  }
  FrameReportError("Unknown value type %d", code);
  context->StructureError(f, "value type %d at offset %d", code, f.TellG() - 1);
  return nullptr;
}

IParamArrayValue *CreateArrayValue(SerializeBinStream &f)
{
  TransferContext context(f);
  int code = ReadTypeByte(f);
  if (context->DataEnded(f)) return nullptr;
  switch (code)
  {
  case ParamValueTypeString: return new ParamArrayValueSpec<ParamRawValue>();
  case ParamValueTypeFloat: return new ParamArrayValueSpec<ParamRawValueFloat>();
  case ParamValueTypeInt: return new ParamArrayValueSpec<ParamRawValueInt>();
  case ParamValueTypeArray: return new ParamArrayValueArray();
  case ParamValueTypeExpression: return new ParamArrayValueSpec<ParamRawValueExpression>();
  }
  FrameReportError("Unknown array value type %d", code);
  context->StructureError(f, "array item type %d at offset %d", code, f.TellG() - 1);
  return nullptr;
}

void ParamValueSpec<ParamRawValue>::SerializeBin(SerializeBinStream &f)
{
  TransferTypeCode(f, ParamValueTypeString);
  TransferName(f, _name);
  TransferName(f, _value);
}

void ParamValueSpec<ParamRawValueExpression>::SerializeBin(SerializeBinStream &f)
{
  TransferTypeCode(f, ParamValueTypeExpression);
  TransferName(f, _name);
  TransferName(f, _value);
}

void ParamValueSpec<ParamRawValueFloat>::SerializeBin(SerializeBinStream &f)
{
  TransferTypeCode(f, ParamValueTypeFloat);
  TransferName(f, _name);
  TransferFloat(f, _value);
}

void ParamValueSpec<ParamRawValueInt>::SerializeBin(SerializeBinStream &f)
{
  TransferTypeCode(f, ParamValueTypeInt);
  TransferName(f, _name);
  f.TransferInt(_value);
}

void ParamArrayValueSpec<ParamRawValue>::SerializeBin(SerializeBinStream &f)
{
  TransferTypeCode(f, ParamValueTypeString);
  TransferName(f, _value);
}

void ParamArrayValueSpec<ParamRawValueExpression>::SerializeBin(SerializeBinStream &f)
{
  TransferTypeCode(f, ParamValueTypeExpression);
  TransferName(f, _value);
}

void ParamArrayValueSpec<ParamRawValueFloat>::SerializeBin(SerializeBinStream &f)
{
  TransferTypeCode(f, ParamValueTypeFloat);
  TransferFloat(f, _value);
}

void ParamArrayValueSpec<ParamRawValueInt>::SerializeBin(SerializeBinStream &f)
{
  TransferTypeCode(f, ParamValueTypeInt);
  f.TransferInt(_value);
}

void ParamArrayValueArray::SerializeBin(SerializeBinStream &f)
{
  TransferTypeCode(f, ParamValueTypeArray);
  _value.SerializeBin(f);
}

void ParamRawArray::SerializeBin(SerializeBinStream &f)
{
  TransferContext transfer(f);
  ParamFileContext &context = *transfer;
  int count = _items.Size();
  TransferCount(f, count);
  if (f.IsSaving())
  {
    for (int i = 0; i < count; ++i) _items[i]->SerializeBin(f);
    return;
  }
  Clear();
  ConfigNesting level(GBinNesting);
  if (NestedTooDeep(level, context, f)) return;
  if (f.GetError() != 0 || context.DataEnded(f) || !context.CountFits(f, count, MinItemBytes, "item count")) return;
  _items.SetCapacity(count);
  for (int i = 0; i < count && f.GetError() == 0; ++i)
  {
    ItemRef item = CreateArrayValue(f);
    if (!item) return;
    item->SerializeBin(f);
    _items.Append(item);
  }
}

void ParamArray::SerializeBin(SerializeBinStream &f)
{
  TransferName(f, _name);
  ParamRawArray::SerializeBin(f);
}

namespace
{
/// Writes the member records of `cls`; a defined class's record reserves the offset of its
/// body, remembered in `bodyOffsets` (-1 for the other members).
void SaveMemberRecords(SerializeBinStream &f, const ParamClass &cls, AutoArray<int> &bodyOffsets)
{
  for (int i = 0; i < cls.GetEntryCount(); ++i)
  {
    ParamEntry *member = cls.GetMember(i);
    int reserved = -1;
    unsigned char code;
    if (!member->IsClass())
    {
      code = member->IsArray() ? ParamEntryTypeArray : ParamEntryTypeValue;
      f.TransferByte(code);
      member->SerializeBin(f);
    }
    else
    {
      code = member->IsDelete() ? ParamEntryTypeDeleted : member->IsDefined() ? ParamEntryTypeClass : ParamEntryTypeDeclared;
      f.TransferByte(code);
      RStringBanked name = member->GetName();
      TransferName(f, name);
      if (code == ParamEntryTypeClass) reserved = f.ReserveOffset();
    }
    bodyOffsets.Append(reserved);
  }
}

/// From version 5 on: reads the end offset behind the member records of `cls`, checks the
/// body offsets against it and against the data (each nested body lies behind the records
/// of its class and before the next body, so bodies never overlap and every nesting step
/// moves forward), then reads the nested bodies or, for a source that reloads them on
/// demand, leaves placeholders. `slots` maps each record to its member (-1: not added).
void LoadNestedBodies(ParamClass &cls, SerializeBinStream &f, ParamFileContext &context, const AutoArray<int> &slots,
                      AutoArray<int> &offsets)
{
  int count = slots.Size();
  f.TransferInt(offsets[count]);
  if (context.DataEnded(f)) return;
  int headerEnd = f.TellG();
  int dataSize = f.GetLoadStream()->GetDataSize();
  int end = offsets[count];
  if (end < headerEnd || (dataSize > 0 && end > dataSize))
  {
    context.StructureError(f, "end offset %d of %s outside %d to %d", end, cls.GetContext().Data(), headerEnd, dataSize);
    return;
  }
  for (int i = count - 1; i >= 0; --i)
  {
    if (offsets[i] == -1) offsets[i] = offsets[i + 1];
  }
  for (int i = 0; i < count; ++i)
  {
    if (offsets[i] < headerEnd || offsets[i] > offsets[i + 1])
    {
      context.StructureError(f, "body offset %d of member %d of %s outside %d to %d", offsets[i], i, cls.GetContext().Data(),
                             headerEnd, offsets[i + 1]);
      return;
    }
  }

  IParamClassSource *source = context._source;
  bool placeholders = source && source->CanUnload() && !context._wholeTree;
  for (int i = 0; i < count; ++i)
  {
    ParamClass *nested = slots[i] >= 0 ? cls.GetMember(slots[i])->GetLoadedClass() : nullptr;
    if (!nested || !nested->IsDefined()) continue;
    int start = offsets[i];
    int size = offsets[i + 1] - start;
    if (placeholders)
    {
      cls.SetMember(slots[i], new ParamClassPlaceholder(nested->GetName(), source, start, size));
      continue;
    }
    f.SeekG(start);
    nested->SetSourceOffset(start);
    nested->SerializeBin(f);
    if (f.GetError() != 0) return;
    int read = f.TellG() - start;
    if (read > size)
    {
      context.StructureError(f, "body of %s at offset %d takes %d bytes, %d available", nested->GetContext().Data(), start, read, size);
      return;
    }
    nested->SetBodySize(read);
  }
  f.SeekG(end);
}
} // namespace

void ParamClass::SerializeBin(SerializeBinStream &f)
{
  TransferContext transfer(f);
  ParamFileContext &context = *transfer;
  if (f.IsSaving())
  {
    RStringBanked base = _base ? _base->GetName() : RStringBanked();
    TransferName(f, base);
    int count = _members.Size();
    TransferCount(f, count);
    AutoArray<int> bodyOffsets;
    SaveMemberRecords(f, *this, bodyOffsets);
    int endOffset = f.ReserveOffset();
    for (int i = 0; i < count; ++i)
    {
      LoadMember(i); // bodies loaded on demand are written whole
      if (bodyOffsets[i] < 0) continue;
      f.PatchOffset(bodyOffsets[i]);
      _members[i]->SerializeBin(f);
    }
    f.PatchOffset(endOffset);
    return;
  }

  ConfigNesting level(GBinNesting);
  if (NestedTooDeep(level, context, f)) return;
  int version = context._version;
  if (version < ParamFileVersionNoOwnName)
  {
    // The file keeps the path it was read from as its name.
    RStringBanked ownName;
    TransferName(f, ownName);
    if (!GetParamFile()) SetName(ownName);
  }
  SetSource(context._source, false);

  RStringBanked base;
  if (version < ParamFileVersionBaseNameTransfer)
    f.TransferStringBanked(base);
  else
    TransferName(f, base);
  SetBaseByName(base);
  if (BaseChainLength() > ConfigMaxBaseChain)
  {
    _base = nullptr;
    context.StructureError(f, "bases of %s chained deeper than %d levels at offset %d", GetContext().Data(), ConfigMaxBaseChain,
                           f.TellG());
    return;
  }

  int count = 0;
  TransferCount(f, count);
  if (f.GetError() != 0 || context.DataEnded(f) || !context.CountFits(f, count, MinMemberRecordBytes, "member count")) return;
  ReserveEntries(count);

  // Where each member lands (-1: not added) and, from version 5 on, the body offsets with the
  // end offset behind them.
  AutoArray<int> slots;
  AutoArray<int> offsets;
  offsets.Resize(count + 1);
  for (int &offset : offsets) offset = -1;

  for (int i = 0; i < count && f.GetError() == 0; ++i)
  {
    int code = ReadTypeByte(f);
    if (context.DataEnded(f)) return;
    ParamEntry *entry = nullptr;
    switch (code)
    {
    case ParamEntryTypeClass:
    {
      auto *cls = new ParamClass();
      cls->SetParent(this);
      if (version >= ParamFileVersionNoOwnName)
      {
        RStringBanked name;
        TransferName(f, name);
        cls->SetName(name);
        f.TransferInt(offsets[i]);
      }
      else
      {
        int start = f.TellG();
        cls->SetSourceOffset(start);
        cls->SerializeBin(f);
        cls->SetBodySize(f.TellG() - start);
      }
      entry = cls;
      break;
    }
    case ParamEntryTypeValue:
      entry = CreateValueEntry(f);
      if (!entry) return;
      entry->SerializeBin(f);
      if (entry->GetName() == GAccessName)
      {
        _access = entry->GetIntValue();
        ParamAssert(_access > PADefault, "_access>PADefault");
      }
      break;
    case ParamEntryTypeArray:
      entry = new ParamArray();
      entry->SerializeBin(f);
      break;
    case ParamEntryTypeDeclared:
    case ParamEntryTypeDeleted:
    {
      RStringBanked name;
      TransferName(f, name);
      ParamClassDecl *declared = code == ParamEntryTypeDeleted ? new ParamClassDelete(name) : new ParamClassDecl(name);
      declared->SetParent(this);
      entry = declared;
      break;
    }
    default:
      FrameReportError("Unknown entry type %x in %s", static_cast<signed char>(code), GetContext().Data());
      context.StructureError(f, "entry type %d at offset %d", code, f.TellG() - 1);
      return;
    }
    int slot = _members.Size();
    slots.Append(AddEntry(entry) ? slot : -1);
  }
  if (f.GetError() != 0) return;
  if (version < ParamFileVersionBodyOffsets)
  {
    InheritAccess();
    return;
  }
  LoadNestedBodies(*this, f, context, slots, offsets);
  InheritAccess();
}
