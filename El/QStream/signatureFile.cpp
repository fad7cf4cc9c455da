// FindSignatureFile and FindSignatureFileCached, with the cache of the key names of each bank.
#include "El/QStream/signatureFile.hpp"

#include <cstring>

#include "El/QStream/fileFind.hpp"
#include "Es/Containers/hashMap.hpp"
#include "Es/Globals/globalsOrder.hpp"
#include "Es/Strings/asciiNoCase.hpp"

namespace
{
/// The key names of one bank's signature files.
struct SignatureCacheItem
{
  RString bankPath;           ///< the bank, as asked for
  AutoArray<RString> keyNames; ///< distinct key names

  const char *GetKey() const { return bankPath.Data(); }
};

typedef MapStringToClass<SignatureCacheItem, AutoArray<SignatureCacheItem>, MapClassTraitsNoCase<SignatureCacheItem>>
  SignatureFileCache;

/// Key names by bank path (case ignored), filled on first use and kept to exit.
SignatureFileCache GSignatureFileCache GS_GLOBAL_ORDER(GlobalsOrderStreamLibrary);

/// Calls `found(path)` for every signature file of the bank; stops when it answers true.
template <class Found>
void ForEachSignatureFile(const RString &bankPath, Found found)
{
  const char *slash = std::strrchr(bankPath, '\\');
  RString folder = slash ? RString(bankPath, static_cast<int>(slash - bankPath.Data()) + 1) : RString();
  RString pattern = RString(slash ? slash + 1 : bankPath.Data()) + ".*.vxsign";
  FileFind find;
  for (bool more = find.Start(folder); more; more = find.Next())
  {
    const char *name = find.GetName();
    if (find.IsFolder() && (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)) continue;
    if (MatchWildcard(name, pattern) && found(folder + name)) return;
  }
}
} // namespace

bool FindSignatureFile(DataSignature &out, const RString &bankPath, const AutoArray<SignatureKey> &acceptedKeys,
                       int minimumVersion)
{
  bool found = false;
  ForEachSignatureFile(bankPath, [&](const RString &path) {
    DataSignature signature;
    if (!signature.Load(path) || signature.version < minimumVersion) return false;
    for (const SignatureKey &key : acceptedKeys)
    {
      if (!IsSameSignatureKey(signature.key, key)) continue;
      out = signature;
      found = true;
      return true;
    }
    return false;
  });
  return found;
}

bool FindSignatureFileCached(const RString &bankPath, const AutoArray<RString> &keyNames)
{
  SignatureCacheItem *item = GSignatureFileCache.Find(bankPath);
  if (SignatureFileCache::IsNull(item))
  {
    SignatureCacheItem fresh;
    fresh.bankPath = bankPath;
    ForEachSignatureFile(bankPath, [&fresh](const RString &path) {
      SignatureKey key;
      if (!key.Load(path)) return false;
      for (const RString &known : fresh.keyNames)
        if (known == key.name) return false;
      fresh.keyNames.Append(key.name);
      return false;
    });
    GSignatureFileCache.Insert(fresh);
    item = GSignatureFileCache.Find(bankPath);
  }
  for (const RString &wanted : keyNames)
    for (const RString &known : item->keyNames)
      if (AsciiEqualsNoCase(wanted, known)) return true;
  return false;
}
