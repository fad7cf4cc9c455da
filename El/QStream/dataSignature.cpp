// Signature and key records (both directions), whole-file hashing and key comparison.
#include "El/QStream/dataSignature.hpp"

#include <algorithm>

#include "El/QStream/qFStream.hpp"
#include "El/QStream/serializeBin.hpp"

namespace
{
/// Bytes read per step: a count is never trusted for more than the data that arrived.
constexpr int ByteStep = 65536;
/// Size of a whole-file hashing read.
constexpr int HashReadSize = 4096;

/// Marks a damaged record: the serializer's error is set and the array emptied.
void Damaged(SerializeBinStream &f, ByteArray &bytes)
{
  bytes.Clear();
  f.SetError(SerializeBinStream::ErrorBadData);
}

/// A count, then that many bytes. Loading: a count read wholly past the end (-1) gives no
/// bytes; any other negative count, or one beyond the bytes left, is a damaged record.
void TransferBytes(SerializeBinStream &f, ByteArray &bytes)
{
  if (f.GetError() != 0) return;
  if (f.IsSaving())
  {
    int count = bytes.Size();
    f.TransferInt(count);
    f.TransferBlock(bytes.Data(), count, false);
    return;
  }
  QIStream &in = *f.GetLoadStream();
  int count = -1;
  f.TransferInt(count);
  bytes.Clear();
  if (count < 0)
  {
    if (!in.Eof()) Damaged(f, bytes);
    return;
  }
  if (in.GetDataSize() > 0 && count > in.GetRest()) return Damaged(f, bytes);
  for (int loaded = 0; loaded < count;)
  {
    int step = std::min(count - loaded, ByteStep);
    if (!bytes.Resize(loaded + step) || in.Read(bytes.Data() + loaded, step) < step) return Damaged(f, bytes);
    loaded += step;
  }
}

/// True when a record was read from `in` without a failure.
bool ReadCleanly(QIStream &in, SerializeBinStream &f)
{
  return !in.Fail() && f.GetError() == 0;
}
} // namespace

void SignatureKey::SerializeBin(SerializeBinStream &f)
{
  f.TransferString(name);
  TransferBytes(f, blob);
}

bool SignatureKey::Load(const RString &path)
{
  QIFStream in;
  in.Open(path);
  SerializeBinStream f(&in);
  SerializeBin(f);
  return ReadCleanly(in, f);
}

void DataSignature::SerializeBin(SerializeBinStream &f)
{
  key.SerializeBin(f);
  TransferBytes(f, signature1);
  if (f.GetError() != 0) return;
  int fileVersion = version;
  f.TransferInt(fileVersion);
  if (f.IsLoading())
  {
    signature2.Clear();
    signature3.Clear();
    // A version-1 file ends before the version field.
    if (f.GetLoadStream()->Eof())
    {
      version = 1;
      return;
    }
    version = fileVersion;
  }
  TransferBytes(f, signature2);
  TransferBytes(f, signature3);
}

bool DataSignature::Load(const RString &path)
{
  QIFStream in;
  in.Open(path);
  return Load(in);
}

bool DataSignature::Load(QIStream &in)
{
  SerializeBinStream f(&in);
  SerializeBin(f);
  return ReadCleanly(in, f);
}

void DataSignature::Release()
{
  signature1.Clear();
  signature2.Clear();
  signature3.Clear();
  key.blob.Clear();
  key.name = RString();
}

bool IsSameSignatureKey(const SignatureKey &a, const SignatureKey &b)
{
  return a.name == b.name && a.blob.Size() == b.blob.Size() && std::equal(a.blob.begin(), a.blob.end(), b.blob.begin());
}

bool HashWholeFile(ByteArray &out, const RString &path)
{
  Sha1Calculator sha;
  if (!sha.IsOk()) return false;
  QIFStream in;
  in.Open(path);
  // A file that cannot be opened has no digest (its stream fails before any data).
  if (in.Fail())
  {
    FrameLogText("CryptHashData failed");
    return false;
  }
  char chunk[HashReadSize];
  while (!in.Fail() && !in.Eof())
  {
    int read = in.Read(chunk, sizeof(chunk));
    if (read > 0) sha.Add(chunk, read);
  }
  if (!sha.IsOk() || (in.Fail() && !in.Eof()))
  {
    FrameLogText("CryptHashData failed");
    return false;
  }
  return sha.GetResult(out);
}
