// QFBank: one bank archive (a file, a region of a file, or memory), its entries and its hashes.
#pragma once

#include <cstdint>

#include "El/QStream/dataSignature.hpp"
#include "El/QStream/fileBuffer.hpp"
#include "El/QStream/qFBankEntry.hpp"

class QFBank;
class IBankLog;
class BankHashCheck;

/// Decides after an open whether a bank may be used (with the context given to the open).
typedef bool (*QFBankOpenCheck)(QFBank *bank, RefCount *context);
/// Called for each entry by QFBank::ForEach.
typedef void (*QFBankEntryCallback)(const QFBankEntry &entry, QFBankEntryMap *entries, void *context);

/// A property of a bank's version header other than "prefix".
struct QFBankProperty
{
  RString name;  ///< as in the file
  RString value; ///< as in the file
};

/// A piece of a bank that its hashes cover.
struct QFBankHashRange
{
  uint32_t start; ///< offset from the bank's first byte
  uint32_t size;  ///< number of bytes
};

/// Files on disk replace bank entries: the plain-file scan marks entries that exist below the
/// bank's prefix folder, and the path-level operations fall back to plain files. On from
/// start-up.
extern bool GPlainFilesOverride;
/// When set, QFBank::SetPrefix attaches a used-files log (QFBankLog). Off from start-up.
extern bool GLogUsedFiles;

/// True when `path` is relative and stays inside its folder: no drive, no leading separator,
/// no ".." part ('/' and '\' both separate). Bank prefixes and entry names come from the bank
/// file, and only such paths are ever served from disk in their place; code that writes an
/// entry to disk under its name checks it with this first.
bool IsContainedRelativePath(const char *path);

/// One bank archive (see El/QStream/bankFormat.hpp for the layout).
///
/// Use: construct (locked), open with Open, OpenPart or OpenBuffer (reads the version header
/// and its properties, runs the open check), Load (reads the header list; entry access loads
/// by itself), read entries (GetFileBuffer, QIFStreamB::OpenInBank), Clear or destroy.
/// The bank's bytes stay behind one file buffer and are read page by page: a bank is never
/// read into memory as a whole. Stored entries are served as windows of that buffer.
///
/// Every failure is reported through the frame and gives false, null or no entries; nothing
/// throws. No lock: one thread uses a bank at a time.
class QFBank : public RefCount
{
public:
  /// Empty, locked, not loaded, error set.
  QFBank();
  ~QFBank() override;
  QFBank(const QFBank &) = delete;
  QFBank &operator=(const QFBank &) = delete;

  /// @name Opening and loading.
  /// @{
  /// Opens the file `name` + ".bnk". A missing file: warning "Cannot open file '%s'", false,
  /// the bank left as it was. A file that cannot be read: warning "Error opening bank %s",
  /// error set, false. A refused open check sets the error and gives false.
  bool Open(const RString &name, QFBankOpenCheck check = nullptr, RefCount *context = nullptr);
  /// Opens the region [start, start + size) of a file (cut at the file's end); size 0 opens
  /// the whole file (start is then ignored). Offsets count as unsigned 32-bit values, so
  /// regions at 2 GB and beyond work; a region larger than 2 GB cannot be read and fails.
  bool OpenPart(const RString &fileName, QFBankOpenCheck check, RefCount *context, unsigned start, unsigned size);
  /// Opens a bank over `buffer` (for example a resource in memory); it must not be null.
  bool OpenBuffer(IFileBuffer *buffer, QFBankOpenCheck check = nullptr, RefCount *context = nullptr);
  /// Reads the header list into the entry map. False when the bank is not locked (error
  /// "Cannot open bank %s that is not locked" with the prefix), has its error set, or its
  /// bytes cannot be read; true at once when already loaded. A bank shorter than its headers
  /// claim warns "Data file too short '%s'. Expected %u B, got %u B" and still loads.
  bool Load();
  /// Sets locked and loads.
  bool Lock();
  /// Clears locked; unloads when the bank alone holds its buffer and is loaded.
  void Unlock();
  /// Releases the buffer and the entries ("Unload bank %s"), unless entries are still open
  /// ("Cannot unload bank %s, %d files are still open"). Nothing when not loaded or in error.
  void Unload();
  /// Loaded, and the buffer exists and is held by the bank alone.
  bool CanUnload() const;
  /// Empties the entry map and the offset index and releases the buffer; the loaded flag
  /// stays as it is.
  void Clear();
  /// Marks the entries that files on disk replace: lists `folder` + `sub` and recurses into
  /// its folders; an entry whose path `sub` + name exists gets its plain-file flag ("Plain
  /// file version of %s used"). Nothing for an empty or unsafe folder.
  void ScanPlainFiles(const RString &folder, const RString &sub);
  /// @}

  /// @name State.
  /// @{
  /// Sets the path prefix (callers end it with "\"); attaches a used-files log when
  /// GLogUsedFiles is set.
  void SetPrefix(const RString &prefix);
  const RString &GetPrefix() const { return _prefix; }
  /// The path the bank was opened from (empty for a bank over memory).
  const RString &GetOpenName() const { return _openName; }
  bool IsLocked() const { return _locked; }
  bool IsLoaded() const { return _loaded; }
  bool IsError() const { return _error; }
  /// Whether the bank list may lock it; kept for the bank list, read by nobody else.
  bool IsLockable() const { return _lockable; }
  void SetLockable(bool lockable) { _lockable = lockable; }
  /// True when the plain-file scan replaced at least one entry.
  bool HasPlainFiles() const { return _plainFilesPresent; }
  /// The properties in file order, without "prefix".
  const AutoArray<QFBankProperty> &GetProperties() const { return _properties; }
  /// The buffer that holds the bank's bytes (null while unloaded).
  IFileBuffer *GetBuffer() const { return _buffer; }
  /// @}

  /// @name Entries.
  /// @{
  /// The entry of `name` (at most 1023 chars, lower-cased; '/' is not turned into '\'), or
  /// the nil entry. Does not load.
  const QFBankEntry &FindEntry(const char *name) const;
  /// Start offset of the entry, 0 when missing. Does not load.
  uint32_t GetFileOffset(const char *name) const;
  /// Loads, then whether the entry exists.
  bool FileExists(const char *name);
  /// FileExists of the rest of `path` when it begins with the prefix (ignoring case); else false.
  bool FileExistsWithPrefix(const char *path);
  /// The value of the first property of that name (ignoring case); an empty string when none.
  const RString &GetProperty(const RString &name) const;
  /// The bytes [start, start + size) of an entry (cut at its end), or null: a missing entry
  /// (no report), a plain-file entry is read from disk when its file opens, a stored entry is
  /// a window of the bank's buffer, a coded one or a packed one of up to 1 MiB is decoded into
  /// memory ("Error decoding %s from %s" on failure), a larger packed one is decoded as it is
  /// read (FileBufferLzss: its damage shows as a failed read). An entry whose data reach past the bank's end gives
  /// null ("Data file read error (%s, %s)."). Loads first.
  CountedRef<IFileBuffer> GetFileBuffer(const char *name, unsigned start = 0, unsigned size = 0xFFFFFFFFu);
  /// Reads `count` bytes of the bank at `offset`; fewer arriving warns "Data file read error
  /// (%s, %s)." (entry name, file name) and leaves 0xFF bytes. Returns the bytes read.
  int ReadData(unsigned offset, void *out, int count, const char *entryName);
  /// Loads, then calls `callback` for every entry in map order.
  void ForEach(QFBankEntryCallback callback, void *context);
  /// Loads, then fills `out` with the entries in the order of their headers.
  void GetEntriesInBankOrder(AutoArray<const QFBankEntry *> &out);
  /// Names of the entries whose data overlap [from, to), in offset order, joined by ",";
  /// empty when the bank is not loaded or has no entry with data.
  RString ListFilesInRange(unsigned from, unsigned to) const;
  /// Keeps the bank's file handle open for the run ("Permanent ignored for %s, not loaded"
  /// without a buffer).
  void MakePermanent();
  /// Time stamp of the bank's file (seconds since 1970); 0 without a file.
  int GetBankFileTimestamp() const;
  /// Whether the bank's buffer reads through `handle`.
  bool IsOnHandle(FileHandle handle) const;
  /// @}

  /// @name Hashes and the stepwise hash check.
  /// @{
  /// Loads; the smallest start offset and the largest end of all entries. True when the
  /// data end is above 0.
  bool GetDataRange(unsigned &dataStart, unsigned &dataEnd);
  /// The bytes after the order byte (the stored hash); false when there are none.
  bool GetStoredHash(ByteArray &out);
  /// SHA-1 of the names of the entries with data, sorted, joined without separators.
  bool HashNames(ByteArray &out);
  /// SHA-1 of the stored data of the entries with data whose extension is not excluded, in
  /// offset order; of a fixed marker when there are none.
  bool HashContent(ByteArray &out);
  /// (start offset, data size) of every entry hashed by HashContent, sorted by offset.
  void GetHashRanges(AutoArray<QFBankHashRange> &out);
  /// Adds `size` bytes of `in` from `offset` to `sha` in chunks of 4096, stopping early when
  /// the stream fails or ends.
  static void HashRange(Sha1Calculator &sha, QIStream &in, unsigned offset, unsigned size);
  /// The digest a signature of `signatureVersion` covers at `level` (0 to 2); false when a
  /// part of it cannot be had or the version or level is unknown.
  bool GHash(ByteArray &out, int signatureVersion, int level);
  /// Reads the last 20 bytes of the bank's file and computes GHash (2, 0) and (2, 2); on a
  /// failure `report` is called with "Hash of %s not loaded. Error 0x%02x. Test FAILED!".
  bool TestGHash(ByteArray &stored, ByteArray &level0, ByteArray &level2, void (*report)(const RString &text));
  /// Gives `check` the ranges that the stored hash covers; false without data or hash.
  bool AddHashCheckRanges(BankHashCheck &check);
  /// One step of `check`; true when it is finished.
  bool StepHashCheck(BankHashCheck &check);
  /// @}

private:
  /// Makes the bank's buffer from the file name (and the region, for OpenPart); false with
  /// the warning "Error opening bank %s" and the error set when it cannot be read.
  bool MakeFileBuffer();
  /// First part of the three opens: forgets the old buffer, entries and properties, stores
  /// the name, the open check and its context, clears the error.
  void BeginOpen(const RString &name, QFBankOpenCheck check, RefCount *context);
  /// Last part of the three opens: makes the buffer when there is none, reads the
  /// properties and runs the open check.
  bool FinishOpen();
  /// Reads the version header's properties, when there is one.
  void ReadProperties();
  /// Takes the "prefix" property's value, unless a prefix is set or the value leads outside
  /// the current folder.
  void TakePrefixProperty(const RString &value);
  /// Adds the headers read from `in` up to the end of the list, their data placed from
  /// `dataStart` on. Returns the number added.
  int AddHeaders(QIStream &in, uint32_t dataStart);
  /// Reads the header list that starts at the read position (counting it first to size the
  /// map) and leaves the stream at the data start. Returns the number of entries added.
  int ReadHeaderList(QIStream &in);
  /// Reads a coded header list (after the properties); false when it is abandoned.
  bool ReadCodedHeaderList(QIStream &in, const RString &decoderName);
  /// Sorts the entries with data into the offset index.
  void RebuildIndex();
  /// A window of `buffer`, clipped to it.
  static CountedRef<IFileBuffer> Window(IFileBuffer *buffer, unsigned start, unsigned size);
  /// The decoded bytes of a packed or coded entry, or null (reported).
  CountedRef<IFileBuffer> DecodeEntry(const char *name, const QFBankEntry &entry);

  CountedRef<IBankLog> _log;              ///< used-files log, null unless logging is on
  RString _openName;                      ///< path opened (with ".bnk" for Open); empty over memory
  QFBankOpenCheck _openCheck;             ///< open check, may be null
  CountedRef<RefCount> _context;          ///< its context, may be null
  bool _locked;                           ///< only a locked bank loads
  bool _lockable;                         ///< set by the bank list
  bool _plainFilesPresent;                ///< the scan replaced at least one entry
  RString _prefix;                        ///< path prefix, ends with "\" when set
  QFBankEntryMap _entries;                ///< entries by name
  AutoArray<const QFBankEntry *> _index;  ///< entries with data, by start offset, no two at one offset
  AutoArray<QFBankProperty> _properties;  ///< properties in file order, without "prefix"
  CountedRef<IFileBuffer> _buffer;        ///< the bank's bytes
  bool _loaded;                           ///< the header list is in the map
  bool _error;                            ///< set until an open succeeds
  bool _part;                             ///< opened as a region of a file
  uint32_t _partStart;                    ///< the region's first byte in the file
  uint32_t _partSize;                     ///< the region's size
  int _headerCount;                       ///< headers read by the current load
};
