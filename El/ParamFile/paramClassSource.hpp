// Class sources: where a class body can be (re)loaded from, its owner name and its reloadability.
#pragma once

#include <memory>

#include "Es/Strings/bString.hpp"
#include "Es/Strings/rString.hpp"
#include "Es/Types/refCount.hpp"

class ParamClass;
class ParamClassPlaceholder;
class ParamEntry;
class ParamFile;
class ParamFileContext;
class QIFStreamB;

/// The part of a binarized reading context that a reloadable source keeps between loads.
struct ParamFileContextInfo
{
  int version = -1;         ///< format version of the file, -1 until read
  int wholeTree = 1;        ///< nonzero: nested bodies are read at once
  int trailingOffset = 0;   ///< absolute position of the trailing section
};

/// Where the bodies of classes come from. Classes, placeholders and reading contexts hold
/// counted references to their source.
class IParamClassSource : public RefCount
{
public:
  /// Asks that the `size` bytes of a body at `offset` be made ready; true when they are.
  virtual bool RequestData(int offset, int size) = 0;
  /// Reads the body of `cls` (at its source offset) into it.
  virtual void LoadClass(ParamClass *cls, const char *name) = 0;
  /// Reads only the base-class name stored at the start of the body of `placeholder`; false
  /// when the data is not ready.
  virtual bool LoadBaseName(RString &base, ParamClassPlaceholder *placeholder) = 0;
  /// The file whose loaded-class list the classes of this source join; null when none.
  virtual ParamFile *GetOwnerFile() const = 0;
  /// The owner name (lower case).
  virtual RString GetOwnerName() const = 0;
  /// GetOwnerName() ":" GetSourceName(): the name used in messages.
  virtual RString GetDebugName() const = 0;
  /// The place the bodies come from.
  virtual RString GetSourceName() const = 0;
  /// Stores the owner name in lower case.
  virtual void SetOwnerName(RString name) = 0;
  /// True when bodies from this source may be dropped and read again.
  virtual bool CanUnload() const = 0;
  /// Copies the kept reading context into `context`; false when there is none to reuse.
  virtual bool GetContext(ParamFileContext &context) = 0;
  /// Keeps the reading context of `context` for later loads.
  virtual void SetContext(const ParamFileContext &context) = 0;
};

/// A source with an owner name, stored in lower case (banked).
class ParamClassOwner : public IParamClassSource
{
public:
  /// Lower-cases a private copy of `owner` when it has capitals (shared texts never change).
  explicit ParamClassOwner(const char *owner);

  RString GetOwnerName() const override { return _owner.GetRString(); }
  RString GetDebugName() const override;
  void SetOwnerName(RString name) override;

private:
  RStringBanked _owner; ///< owner name, lower case
};

/// A reloadable source: a binarized file kept open, whose bodies may be dropped and read again.
/// Its reading of bodies belongs to the binarized format.
class ParamClassOwnerFilename : public ParamClassOwner
{
public:
  /// Opens `fileName` (bank-aware, whole file) for `ownerFile`.
  ParamClassOwnerFilename(const char *owner, ParamFile *ownerFile, const char *fileName);
  ~ParamClassOwnerFilename() override;

  /// True for an empty range; else the stream's own RequestData (priority 100, no callback)
  /// on a second reader ("_in.IsFlushed()" asserted).
  bool RequestData(int offset, int size) override;
  /// Binarized format.
  void LoadClass(ParamClass *cls, const char *name) override;
  /// Binarized format.
  bool LoadBaseName(RString &base, ParamClassPlaceholder *placeholder) override;
  ParamFile *GetOwnerFile() const override { return _file; }
  RString GetSourceName() const override { return _fileName; }
  bool CanUnload() const override { return true; }
  /// False below version 8; else the context receives this source, the whole-tree flag, the
  /// version and the trailing offset.
  bool GetContext(ParamFileContext &context) override;
  /// Keeps the whole-tree flag, the version and the trailing offset of `context`.
  void SetContext(const ParamFileContext &context) override;

  /// The open file stream the bodies are read from.
  QIFStreamB &GetStream() const { return *_in; }
  /// The kept reading context.
  const ParamFileContextInfo &GetContextInfo() const { return _context; }

private:
  ParamFile *_file;                ///< owner file, not owned
  std::unique_ptr<QIFStreamB> _in; ///< the whole file, open for the source's life
  RString _fileName;               ///< name the stream was opened with
  ParamFileContextInfo _context;   ///< reading context kept between loads
};

/// A source of bodies read once (text files, whole-tree binarized loads): never reloads.
class ParamClassOwnerNoUnload : public ParamClassOwner
{
public:
  /// `name` names the file read; it is not kept.
  explicit ParamClassOwnerNoUnload(const char *owner, const char *name = nullptr) : ParamClassOwner(owner) {}

  bool RequestData(int, int) override { return true; }
  /// Reports "Not implemented".
  void LoadClass(ParamClass *cls, const char *name) override;
  /// Reports "Not implemented"; true.
  bool LoadBaseName(RString &base, ParamClassPlaceholder *placeholder) override;
  ParamFile *GetOwnerFile() const override { return nullptr; }
  /// "(no unload)".
  RString GetSourceName() const override;
  bool CanUnload() const override { return false; }
  bool GetContext(ParamFileContext &) override { return false; }
  void SetContext(const ParamFileContext &) override {}
};

/// A source naming an entry; nothing in the programs makes one. It answers as a source read
/// once does.
class ParamClassOwnerEntry : public ParamClassOwner
{
public:
  ParamClassOwnerEntry(const char *owner, ParamEntry *entry) : ParamClassOwner(owner), _entry(entry) {}

  bool RequestData(int, int) override { return true; }
  /// Reports "Not implemented".
  void LoadClass(ParamClass *cls, const char *name) override;
  /// True without reading.
  bool LoadBaseName(RString &, ParamClassPlaceholder *) override { return true; }
  ParamFile *GetOwnerFile() const override { return nullptr; }
  /// "entry-" and the entry's context path.
  RString GetSourceName() const override;
  bool CanUnload() const override { return false; }
  bool GetContext(ParamFileContext &) override { return false; }
  void SetContext(const ParamFileContext &) override {}

private:
  ParamEntry *_entry; ///< not owned
};

/// Wraps a source so that the classes merged from it are never reloaded from it.
class ParamClassOwnerIndirectNoUnload : public IParamClassSource
{
public:
  explicit ParamClassOwnerIndirectNoUnload(IParamClassSource *wrapped) : _wrapped(wrapped) {}

  bool RequestData(int, int) override { return true; }
  /// Reports "Not implemented".
  void LoadClass(ParamClass *cls, const char *name) override;
  /// Reports "Not implemented"; true.
  bool LoadBaseName(RString &base, ParamClassPlaceholder *placeholder) override;
  ParamFile *GetOwnerFile() const override { return nullptr; }
  /// The wrapped source's owner name.
  RString GetOwnerName() const override;
  RString GetDebugName() const override;
  /// "(" the wrapped source name " - no unload)".
  RString GetSourceName() const override;
  /// Reports "SetOwnerName should never be used on indirect classes"; nothing stored.
  void SetOwnerName(RString name) override;
  bool CanUnload() const override { return false; }
  bool GetContext(ParamFileContext &) override { return false; }
  void SetContext(const ParamFileContext &) override {}

  IParamClassSource *GetWrapped() const { return _wrapped; }

private:
  CountedRef<IParamClassSource> _wrapped; ///< the source wrapped
};
