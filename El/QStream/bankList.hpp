// BankList and GBankList: the process-wide list of open banks, the bank-file hooks, and the
// search for bank files in a folder.
#pragma once

#include "El/QStream/fileFind.hpp"
#include "El/QStream/qFBank.hpp"

/// The open banks through which plain paths resolve to bank entries (see QIFStreamB's
/// path-level operations). Holds one reference to each listed bank. No lock: one thread at a
/// time.
class BankList
{
public:
  /// Called for a bank before RemoveBank or RemoveWithPrefix drop it.
  typedef void (*ReleaseHook)(QFBank *bank);

  BankList() : _unsorted(false) {}
  /// Forgets the release hooks, then drops the banks.
  ~BankList();
  BankList(const BankList &) = delete;
  BankList &operator=(const BankList &) = delete;

  /// @name Lookup.
  /// @{
  /// The listed bank whose prefix begins `path` (ignoring case) with the longest prefix (the
  /// first listed on equal lengths); null for an empty path, a path with a drive ("c:..."),
  /// or when none matches. A bank with an empty prefix never matches.
  QFBank *FindBank(const char *path) const;
  /// The same by binary search over the prefixes, sorting the list first when banks were
  /// added since: the bank at the place of `path` or the one before it, when its prefix
  /// begins the path.
  QFBank *FindBankSorted(const char *path);
  /// Number of listed banks.
  int Size() const { return _banks.Size(); }
  /// Listed bank i.
  QFBank *Get(int i) const { return _banks[i]; }
  /// @}

  /// @name Adding and removing.
  /// @{
  /// Opens `folder` + `name` + ".bnk" with `check`, gives it the prefix (`name` when
  /// `nameIsPrefix`, else `prefixBase` + `name`) + "\" when its header set none, asks
  /// `accept` (when given) and lists it. Null when the open fails or `accept` refuses.
  QFBank *Load(const RString &folder, const RString &prefixBase, const RString &name, bool nameIsPrefix,
               QFBankOpenCheck check, QFBankOpenCheck accept, RefCount *context);
  /// Opens the bank file `name` + ".bnk" (listed even when that fails), gives it the
  /// lower-cased `prefix` as it is, and returns that prefix.
  RString Add(const RString &name, const RString &prefix);
  /// Drops the first bank whose prefix is exactly (`name`, or `prefixBase` + `name`) + "\";
  /// no hooks run.
  void Remove(const RString &prefixBase, const RString &name, bool nameIsPrefix);
  /// Runs the hooks for, and drops, every bank whose prefix begins with `start` (ignoring case).
  void RemoveWithPrefix(const char *start);
  /// Runs the hooks for `bank` and drops it when listed; true when it was.
  bool RemoveBank(QFBank *bank);
  /// Drops every bank.
  void Clear() { _banks.Clear(); }
  /// Adds a release hook.
  void AddReleaseHook(ReleaseHook hook) { _releaseHooks.Append(hook); }
  /// @}

  /// @name Locking and unloading (the prefix is compared exactly).
  /// @{
  /// QFBank::Lock of the bank with that prefix; logs "Lock: Bank %s not found" without one.
  void Lock(const RString &prefix);
  /// QFBank::Unlock of the bank; logs "Unlock: Bank %s not found" without one.
  void Unlock(const RString &prefix);
  /// Sets the bank's lockable flag; logs "MakeLockable: Bank %s not found" without one.
  void MakeLockable(const RString &prefix, bool value);
  /// Frees memory: unloads the first unlocked bank that can be unloaded ("Unloading bank
  /// %s"), else the first locked one ("Unloading locked bank %s"). True when one was.
  bool UnloadOne();
  /// @}

private:
  /// The first bank whose prefix equals `prefix` exactly, or null.
  QFBank *FindExact(const RString &prefix) const;
  /// Runs the release hooks for a bank.
  void RunReleaseHooks(QFBank *bank) const;

  AutoArray<CountedRef<QFBank>> _banks;   ///< the listed banks
  bool _unsorted;                         ///< banks were added since the last sort
  AutoArray<ReleaseHook> _releaseHooks;   ///< called before a bank is dropped
};

/// The process-wide bank list (empty in both programs).
extern BankList GBankList;
/// GBankList.UnloadOne().
bool BankListUnloadOne();

/// Hooks on bank files for code that replaces or deletes files.
class QFBankFunctions
{
public:
  virtual ~QFBankFunctions() = default;
  /// Lets go of the bank opened from `fileName`; true when nothing holds it any more.
  /// Base: true.
  virtual bool ReleaseBankFile(const char *fileName) { return true; }
  /// Asks to keep (`keep` true) or to let go of the bank opened from `fileName` for a while;
  /// true when it was done. Base: false (not supported).
  virtual bool KeepBankFile(const char *fileName, bool keep) { return false; }
};

/// QFBankFunctions over GBankList.
class QFBankFunctionsQFBank : public QFBankFunctions
{
public:
  /// Unloads the first listed bank whose file name equals `fileName` (ignoring case): true
  /// when there is none or it could be unloaded, false while its files are open.
  bool ReleaseBankFile(const char *fileName) override;
};

/// The hooks in use (a static QFBankFunctionsQFBank).
extern QFBankFunctions *GBankFunctions;

/// A search for the bank files ("*.bnk") of one folder.
class BankFileFind
{
public:
  /// Size of the search path, terminator included.
  static constexpr int SearchPathSize = 1024;

  BankFileFind() { _searchPath[0] = 0; }

  /// Lists `folder` + "\*.bnk"; true when a file was found. A folder too long for the search
  /// path gives false.
  bool Start(const char *folder);
  /// Moves to the next file; false when none is left.
  bool Next() { return _find.Next(); }
  /// Name of the current file (empty when there is none).
  const char *GetName() const { return _find.GetName(); }
  /// Ends the search.
  void Close() { _find.Close(); }

private:
  char _searchPath[SearchPathSize]; ///< folder + "\*.bnk"
  FileFind _find;                   ///< the search
};
