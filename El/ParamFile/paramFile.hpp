// ParamFile: the outermost class of a configuration file, its evaluator and loaded-class list.
#pragma once

#include "El/ParamFile/evaluator.hpp"
#include "El/ParamFile/memFreeOnDemand.hpp"
#include "El/ParamFile/paramClass.hpp"

class QFBank;
class ParamFileContext;

/// Results of ParamFile's int parse and load operations, and the error codes the binarized
/// reader sets on its serializer. Where a text read fails on its stream, the stream's own
/// LSError code comes back in place of ParamFileReadError when the stream has one.
enum ParamFileResult
{
  ParamFileOK = 0,            ///< read (also: a text file that does not exist, which leaves the tree as it was)
  ParamFileNotBinarized = 1,  ///< binarized reader: no signature, the file is text (Parse then reads it as text)
  ParamFileReadError = 2,     ///< the stream failed
  ParamFileSyntaxError = 3,   ///< text: a syntax error, or the preprocessor failed (it has reported why)
  ParamFileBadVersion = 3,    ///< binarized: the same code, for a version the reader refuses
  ParamFileStructure = 4,     ///< binarized: a count, offset, index or type that the data contradicts, or data ending early
  ParamFileMissing = 5,       ///< binarized: no such file
  ParamFileBankEntry = 6,     ///< binarized: the bank entry cannot be read
  ParamFileUpdateFailed = 12, ///< ReparseAndUpdate: the fresh tree could not be merged into this one
};

/// A configuration file: the root class of its tree (named after the file's path), the
/// evaluator of its expressions, and the list of loaded class bodies that may be dropped
/// (oldest unlocked first). A file whose class source can unload takes part in the
/// free-on-demand list. The int parse and load operations answer a ParamFileResult.
class ParamFile : public ParamClass, public MemoryFreeOnDemandHelper
{
public:
  /// An unnamed, empty file without evaluator.
  ParamFile();
  /// Clear, then the rest of the loaded-class list, the evaluator and the free-on-demand link.
  ~ParamFile() override;

  /// @name Tree
  /// @{
  /// Empties the file: links released, members destroyed, index emptied, name, evaluator and
  /// class source dropped.
  void Clear() override;
  /// The file itself.
  ParamFile *GetParamFile() const override { return const_cast<ParamFile *>(this); }
  /// The name after its last backslash (or after a leading drive letter and colon).
  RString GetDebugName() const override;
  /// Registers for free-on-demand when `source` can unload, then gives the whole tree the
  /// source.
  void SetSource(IParamClassSource *source);
  using ParamClass::SetSource;
  /// @}

  /// @name Loaded-class list
  /// @{
  /// Links `cls` at the end of the list and counts it.
  void AddLoadedClass(ParamClass *cls);
  /// Unlinks `cls` and counts it down.
  void RemoveLoadedClass(ParamClass *cls);
  /// Number of listed classes.
  int GetLoadedClassCount() const { return _loadedClasses.Size(); }
  /// The class unlocked longest ago, null when none.
  ParamClass *GetFirstLoadedClass() const { return _loadedClasses.First(); }
  /// Moves a listed class to the end of its file's list ("No file - no cache" when its source
  /// has no owner file).
  static void MarkClassUsed(ParamClass *cls);
  /// The context path of `entry`, a backslash and `name`.
  static RString JoinContextPath(const ParamEntry &entry, const char *name);
  /// @}

  /// @name Evaluator
  /// @{
  Evaluator *GetEvaluator() const { return _evaluator; }
  /// Takes ownership of `evaluator`; the old one is deleted unless it is the same object.
  void SetEvaluator(Evaluator *evaluator);
  /// Gives up the evaluator without deleting it: the caller owns it; the file has none after.
  Evaluator *ReleaseEvaluator()
  {
    Evaluator *evaluator = _evaluator;
    _evaluator = nullptr;
    return evaluator;
  }
  /// The evaluator's EvaluateString; empty without evaluator.
  RString EvaluateString(const char *text) const;
  void BeginEvaluation() const;
  void EndEvaluation() const;
  /// 0 without evaluator.
  float EvaluateFloat(const char *text) const;
  float EvaluateNumber(const char *text) const;
  void Execute(const char *text) const;
  void DefineVariable(const char *name, float value, bool a, bool b) const;
  /// @}

  /// @name Free-on-demand side
  /// @{
  /// 0.2.
  float GetWeight() const override { return 0.2f; }
  /// 200 per listed class.
  unsigned GetMemoryHeld() const override;
  /// Unloads the class unlocked longest ago (free-on-demand memory).
  unsigned FreeOneItem() override;
  /// Leaves the free-on-demand list and joins it again when `source` can unload
  /// (free-on-demand memory).
  void RegisterIfUnloadable(IParamClassSource *source);
  /// @}

  /// @name Text parsing (text parser).
  /// @{
  /// ParseBin; when the file is not binarized, ParseText. True on success.
  bool Parse(const char *name, IParamClassSource *source = nullptr, EvaluatorPassThrough pass = {});
  bool ParseFromBank(QFBank &bank, const char *name, EvaluatorPassThrough pass = {});
  int ParseText(const char *name, IParamClassSource *source = nullptr, EvaluatorPassThrough pass = {});
  int ParseTextFromBank(QFBank &bank, const char *name, EvaluatorPassThrough pass = {});
  /// Parses preprocessed text from `in` into this (cleared) file.
  int ParseStream(QIStream &in, IParamClassSource *source = nullptr, EvaluatorPassThrough pass = {});
  /// Parses the file's own name again and merges the result into the tree.
  int ReparseAndUpdate(EvaluatorPassThrough pass = {});
  /// Plain line lists: members Line1, Line2, ...
  int ParseLineListFile(const char *name, EvaluatorPassThrough pass = {});
  int ParseLineList(QIStream &in, EvaluatorPassThrough pass = {});
  /// @}

  /// @name Text writing (text writer)
  /// @{
  /// The members one after the other, without a class frame.
  void SaveText(QOStream &out, int indent, const char *lineEnd) override;
  /// Writes the file with CR LF line ends; answers the stream's error code.
  int SaveTextFile(const char *name);
  /// @}

  /// @name Binarized form (binarized format)
  /// @{
  int ParseBin(const char *name, IParamClassSource *source = nullptr, EvaluatorPassThrough pass = {});
  /// ParseBin == ParamFileOK.
  bool ParseBinOk(const char *name, IParamClassSource *source = nullptr, EvaluatorPassThrough pass = {});
  int ParseBinFile(const char *name, IParamClassSource *source, ParamFileContext &context, EvaluatorPassThrough pass = {});
  int ParseBinFromBank(QFBank &bank, const char *name, EvaluatorPassThrough pass = {});
  /// ParseBinFromBank == ParamFileOK.
  bool ParseBinFromBankOk(QFBank &bank, const char *name, EvaluatorPassThrough pass = {});
  int ParseBinStream(QIStream &in, IParamClassSource *source, ParamFileContext &context, EvaluatorPassThrough pass = {});
  /// ParseBinStream == ParamFileOK.
  bool ParseBinStreamOk(QIStream &in, IParamClassSource *source, ParamFileContext &context, EvaluatorPassThrough pass = {});
  /// Header and root body in the serializer's direction; the result is its error.
  void SerializeBinFile(SerializeBinStream &f, IParamClassSource *source, ParamFileContext &context);
  bool SaveBin(const char *name);
  bool SaveBinStream(QOStream &out);
  /// @}

private:
  Evaluator *_evaluator;                                         ///< owned, null when none
  TListBidirCounted<ParamClass, ParamClassListTag> _loadedClasses; ///< unloadable loaded bodies, oldest first
};
