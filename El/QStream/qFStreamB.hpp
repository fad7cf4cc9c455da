// QIFStreamB, the file stream that also reads bank entries, and the path-level file operations
// that resolve a path to a bank entry or a plain file.
#pragma once

#include "El/QStream/qFBank.hpp"
#include "El/QStream/qFStream.hpp"

/// When set, the path-level operations look for a listed bank (GBankList) whose prefix begins
/// the path. Off from start-up: paths are plain files.
extern bool GBanksEnabled;

/// Decides whether a bank may be used by a path-level operation.
class QFBankFilter
{
public:
  /// True when `bank` may be used.
  virtual bool CanUseBank(const QFBank *bank) const = 0;

protected:
  ~QFBankFilter() = default;
};

/// A piece of a file that can be opened later (a path, a bank entry).
class QFBankPointer : public RefCount
{
public:
  /// The bytes it names, or null.
  virtual CountedRef<IFileBuffer> OpenBuffer() = 0;
  /// The name for messages.
  virtual RString GetName() const = 0;
  /// A new pointer to [start, start + size) of this piece (cut at its end).
  virtual CountedRef<QFBankPointer> SubRange(unsigned start, unsigned size) const = 0;
};

/// A QFBankPointer over a path, opened through OpenFileBufferThroughBanks.
class QFBankPointerToAny : public QFBankPointer
{
public:
  QFBankPointerToAny(const RString &path, unsigned start, unsigned size) : _path(path), _start(start), _size(size) {}

  CountedRef<IFileBuffer> OpenBuffer() override;
  /// The path.
  RString GetName() const override { return _path; }
  /// `start` is cut to the size; the new size is the smaller of what is left and `size`.
  CountedRef<QFBankPointer> SubRange(unsigned start, unsigned size) const override;
  unsigned GetStart() const { return _start; }
  unsigned GetSize() const { return _size; }

private:
  RString _path;   ///< the path
  unsigned _start; ///< first byte
  unsigned _size;  ///< number of bytes
};

/// An input file stream that also reads bank entries.
class QIFStreamB : public QIFStream
{
public:
  QIFStreamB() = default;

  /// Reads the whole entry `name` of `bank` (QFBank::GetFileBuffer); a missing entry gives a
  /// failed stream.
  void OpenInBank(QFBank &bank, const char *name);
  /// Reads what `pointer` names; a null pointer or buffer gives a failed stream.
  void OpenPointer(const CountedRef<QFBankPointer> &pointer);
  /// Reads [start, start + size) of `path` through OpenFileBufferThroughBanks, inside the
  /// profiler scope "qfAOp". Callers pass 0 and 0xFFFFFFFF for the whole file.
  void AutoOpen(const char *path, unsigned start = 0, unsigned size = 0xFFFFFFFFu);
};

/// @name Path-level operations. With GBanksEnabled, the bank that owns a path is
/// GBankList.FindBank(path) and the rest is the path after its prefix; without an owning
/// bank a path is a plain file.
/// @{
/// Whether the file exists: an entry of the owning bank, else (under GPlainFilesOverride) a
/// plain file. A bank that `filter` refuses gives false ("FileExist %s: access denied" when
/// it holds the entry).
bool FileExist(const char *path, const QFBankFilter *filter = nullptr);
/// Time stamp in seconds since 1970: the entry's, the plain file's for an entry replaced by a
/// file or (under GPlainFilesOverride) for a path missing from the bank; 0 otherwise.
int GetFileTimeStamp(const char *path, const QFBankFilter *filter = nullptr);
/// Size: the unpacked size of a packed entry, the data size of a stored one, the plain file's
/// size for a replaced entry or (under GPlainFilesOverride) a missing one; 0 otherwise.
int GetBankFileSize(const char *path);
/// True when an owning bank holds the entry and no plain file replaces it.
bool IsFileInBank(const char *path);
/// Orders two paths by where their data lie: by bank (any fixed order) for different banks,
/// else by start offset.
int CompareBankFilePositions(const char *a, const char *b);
/// The bytes [start, start + size) of the path: the owning bank's entry, else the plain file.
/// An entry the bank cannot give falls back to the plain file ("File %s not in bank") under
/// GPlainFilesOverride, else null.
CountedRef<IFileBuffer> OpenFileBufferThroughBanks(const char *path, unsigned start = 0, unsigned size = 0xFFFFFFFFu);
/// A QFBankPointerToAny over (path, start, size).
CountedRef<QFBankPointer> GetBankPointer(const char *path, unsigned start, unsigned size);
/// ListFilesInRange of the first listed bank that reads through `handle`; empty when none.
RString GetBankFilesInRange(FileHandle handle, unsigned from, unsigned to);
/// @}
