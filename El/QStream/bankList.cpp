// BankList: the process-wide bank list, its lookups, locking and unloading; bank-file hooks and search.
#include "El/QStream/bankList.hpp"

#include <algorithm>
#include <cstring>

#include "El/QStream/plainFile.hpp"
#include "Es/Globals/globalsOrder.hpp"
#include "Es/Strings/asciiNoCase.hpp"

BankList GBankList GS_GLOBAL_ORDER(GlobalsOrderStreamLibrary);

// GBankFunctions starts out pointing at this static object.
static QFBankFunctionsQFBank BankFunctionsDefault;
QFBankFunctions *GBankFunctions = &BankFunctionsDefault;

namespace
{
/// Whether `prefix` is not empty and begins `path`, ignoring case.
bool PrefixBegins(const RString &prefix, const char *path)
{
  return !prefix.IsEmpty() && AsciiStartsWithNoCase(path, prefix);
}
} // namespace

BankList::~BankList()
{
  _releaseHooks.Clear();
  _banks.Clear();
}

QFBank *BankList::FindBank(const char *path) const
{
  // Checking path[0] first keeps the empty string from being read past its terminator; path[1] ==
  // ':' marks a drive.
  if (!path[0] || path[1] == ':') return nullptr;
  QFBank *best = nullptr;
  int bestLength = 0;
  for (const CountedRef<QFBank> &bank : _banks)
  {
    int length = bank->GetPrefix().GetLength();
    // The strict > keeps the first-listed bank on equal lengths. Starting at 0 also rejects empty
    // prefixes.
    if (length > bestLength && PrefixBegins(bank->GetPrefix(), path))
    {
      best = bank;
      bestLength = length;
    }
  }
  return best;
}

QFBank *BankList::FindBankSorted(const char *path)
{
  if (_unsorted)
  {
    // The stable sort keeps list order among prefixes that are equal ignoring case.
    std::stable_sort(_banks.begin(), _banks.end(), [](const CountedRef<QFBank> &a, const CountedRef<QFBank> &b) {
      return AsciiCompareNoCase(a->GetPrefix(), b->GetPrefix()) < 0;
    });
    _unsorted = false;
  }
  // A prefix that begins the path sorts before it. With "a\" and "b\", the path "a\x.txt" lands at
  // "b\", and the match is the one before it. Only these two candidates are checked.
  const CountedRef<QFBank> *at = std::lower_bound(_banks.begin(), _banks.end(), path,
    [](const CountedRef<QFBank> &bank, const char *key) { return AsciiCompareNoCase(bank->GetPrefix(), key) < 0; });
  if (at != _banks.end() && PrefixBegins((*at)->GetPrefix(), path)) return *at;
  if (at != _banks.begin() && PrefixBegins(at[-1]->GetPrefix(), path)) return at[-1];
  return nullptr;
}

QFBank *BankList::Load(const RString &folder, const RString &prefixBase, const RString &name, bool nameIsPrefix,
                       QFBankOpenCheck check, QFBankOpenCheck accept, RefCount *context)
{
  CountedRef<QFBank> bank = new QFBank;
  if (!bank->Open(folder + name, check, context)) return nullptr;
  // A bank that reports an error but did load is still listed.
  if (bank->IsError() && !bank->IsLoaded()) return nullptr;
  // With prefixBase "data\" and name "maps", the prefix becomes "data\maps\".
  if (bank->GetPrefix().IsEmpty()) bank->SetPrefix((nameIsPrefix ? name : prefixBase + name) + "\\");
  if (accept && !accept(bank, context)) return nullptr;
  _banks.Append(bank);
  // Marks the list so FindBankSorted sorts again before searching.
  _unsorted = true;
  return bank;
}

RString BankList::Add(const RString &name, const RString &prefix)
{
  CountedRef<QFBank> bank = new QFBank;
  bank->Open(name);
  RString lower = prefix;
  // The copy is lower-cased in place; without mutable text, the prefix stays as given.
  if (char *text = lower.MutableText())
    for (; *text; ++text) *text = AsciiToLower(*text);
  bank->SetPrefix(lower);
  _banks.Append(bank);
  _unsorted = true;
  return lower;
}

void BankList::Remove(const RString &prefixBase, const RString &name, bool nameIsPrefix)
{
  // Compared exactly, with case mattering, unlike RemoveWithPrefix.
  RString prefix = (nameIsPrefix ? name : prefixBase + name) + "\\";
  for (int i = 0; i < _banks.Size(); ++i)
  {
    if (_banks[i]->GetPrefix() != prefix) continue;
    _banks.RemoveRange(i, 1);
    return;
  }
}

void BankList::RemoveWithPrefix(const char *start)
{
  // i advances only past kept banks, because a removal shifts the next bank into position i.
  for (int i = 0; i < _banks.Size();)
  {
    if (!AsciiStartsWithNoCase(_banks[i]->GetPrefix(), start))
    {
      ++i;
      continue;
    }
    // The hooks see the bank while it is still listed.
    RunReleaseHooks(_banks[i]);
    _banks.RemoveRange(i, 1);
  }
}

bool BankList::RemoveBank(QFBank *bank)
{
  CountedRef<QFBank> held = bank; // the hooks may drop other references
  // The hooks run even for a bank that is not listed.
  RunReleaseHooks(bank);
  for (int i = 0; i < _banks.Size(); ++i)
  {
    if (_banks[i] != bank) continue;
    _banks.RemoveRange(i, 1);
    return true;
  }
  return false;
}

void BankList::RunReleaseHooks(QFBank *bank) const
{
  for (ReleaseHook hook : _releaseHooks) hook(bank);
}

QFBank *BankList::FindExact(const RString &prefix) const
{
  for (const CountedRef<QFBank> &bank : _banks)
    if (bank->GetPrefix() == prefix) return bank;
  return nullptr;
}

void BankList::Lock(const RString &prefix)
{
  if (QFBank *bank = FindExact(prefix))
    bank->Lock();
  else
    FrameLogText("Lock: Bank %s not found", prefix.Data());
}

void BankList::Unlock(const RString &prefix)
{
  if (QFBank *bank = FindExact(prefix))
    bank->Unlock();
  else
    FrameLogText("Unlock: Bank %s not found", prefix.Data());
}

void BankList::MakeLockable(const RString &prefix, bool value)
{
  if (QFBank *bank = FindExact(prefix))
    bank->SetLockable(value);
  else
    FrameLogText("MakeLockable: Bank %s not found", prefix.Data());
}

bool BankList::UnloadOne()
{
  // The first pass skips locked banks; the second takes any bank that can unload, locked or not.
  for (const CountedRef<QFBank> &bank : _banks)
  {
    if (bank->IsLocked() || !bank->CanUnload()) continue;
    FrameLogText("Unloading bank %s", bank->GetPrefix().Data());
    bank->Unload();
    return true;
  }
  for (const CountedRef<QFBank> &bank : _banks)
  {
    if (!bank->CanUnload()) continue;
    FrameLogText("Unloading locked bank %s", bank->GetPrefix().Data());
    bank->Unload();
    return true;
  }
  return false;
}

bool BankListUnloadOne()
{
  return GBankList.UnloadOne();
}

bool QFBankFunctionsQFBank::ReleaseBankFile(const char *fileName)
{
  // Only the first bank with that file name is considered; with none, the file counts as released.
  for (int i = 0; i < GBankList.Size(); ++i)
  {
    QFBank *bank = GBankList.Get(i);
    if (!AsciiEqualsNoCase(bank->GetOpenName(), fileName)) continue;
    if (!bank->CanUnload()) return false;
    bank->Unload();
    return true;
  }
  return true;
}

bool BankFileFind::Start(const char *folder)
{
  static const char Pattern[] = "\\*.bnk";
  size_t length = std::strlen(folder);
  // The folder and the pattern must both fit: a cut pattern would list the wrong files.
  if (length + sizeof(Pattern) > sizeof(_searchPath))
  {
    // The folder is cut to 64 characters in the log only.
    FrameLogError("Bank folder %.64s... too long to search (%d chars)", folder, static_cast<int>(length));
    // Ends any earlier search so GetName reports no stale file.
    _find.Close();
    return false;
  }
  std::memcpy(_searchPath, folder, length);
  // Copying sizeof(Pattern) bytes also copies the terminator.
  std::memcpy(_searchPath + length, Pattern, sizeof(Pattern));
  return _find.StartPattern(_searchPath);
}
