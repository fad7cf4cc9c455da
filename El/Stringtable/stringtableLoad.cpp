// Loading a stringtable from a file or a bank: binarized form, external format, or preprocessed CSV.
#include "El/Stringtable/stringtableLoad.hpp"

#include <cstring>

#include "El/QStream/qFBank.hpp"
#include "El/QStream/qFStreamB.hpp"
#include "El/QStream/qOStream.hpp"
#include "Es/Framework/appFrame.hpp"

namespace
{
// The external parser hooks in use until GStringtableExtParserFunctions is pointed at other ones.
StringtableExtParserFunctions DefaultExtParserFunctions;

/// Where the files of a load come from.
class TableSource
{
public:
  // The four steps Load needs, so the same order of attempts serves plain files and bank entries.
  virtual bool Exists(const char *name) = 0;
  virtual void Open(QIFStreamB &in, const char *name) = 0;
  virtual bool OpenExternal(const char *name, QIFStreamB &in) = 0;
  virtual bool Preprocess(QOStream *out, const char *name, const PreprocessorOptions *options) = 0;

protected:
  // Protected and non-virtual: sources are local objects passed by reference and are never deleted
  // through this base.
  ~TableSource() = default;
};

/// Plain files.
class FileSource : public TableSource
{
public:
  bool Exists(const char *name) override { return FileExist(name); }
  void Open(QIFStreamB &in, const char *name) override { in.AutoOpen(name); }
  bool OpenExternal(const char *name, QIFStreamB &in) override
  {
    return GStringtableExtParserFunctions->OpenFile(name, in);
  }
  bool Preprocess(QOStream *out, const char *name, const PreprocessorOptions *options) override
  {
    return GPreprocessorFunctions->PreprocessFile(out, name, options);
  }
};

/// Entries of one bank.
class BankSource : public TableSource
{
public:
  explicit BankSource(QFBank *bank) : _bank(bank) {}
  // With a null bank no binarized file or text file is reported as present.
  bool Exists(const char *name) override { return _bank && _bank->FileExists(name); }
  void Open(QIFStreamB &in, const char *name) override { in.OpenInBank(*_bank, name); }
  bool OpenExternal(const char *name, QIFStreamB &in) override
  {
    return GStringtableExtParserFunctions->OpenBankFile(_bank, name, in);
  }
  bool Preprocess(QOStream *out, const char *name, const PreprocessorOptions *options) override
  {
    return GPreprocessorFunctions->PreprocessBankFile(out, _bank, name, options);
  }

private:
  QFBank *_bank;
};

/// The name of the binarized form: `fileName` up to its last '.', then ".bin"; empty without a '.'.
RString BinarizedName(const char *fileName)
{
  // The last '.' anywhere in the name is used: "lang/table.csv" gives "lang/table.bin".
  const char *dot = std::strrchr(fileName, '.');
  if (!dot) return RString();
  return RString(fileName, static_cast<int>(dot - fileName)) + ".bin";
}

// Tries the binarized file, then the external format, then the preprocessed CSV text; the first
// one that is taken ends the load.
bool Load(TableSource &source, const RString &name, const RString &fileName, float priority, bool clear,
          const PreprocessorDefine *defines)
{
  RString binName = BinarizedName(fileName);
  if (!binName.IsEmpty() && source.Exists(binName))
  {
    QIFStreamB in;
    source.Open(in, binName);
    // The binarized file is used only when it opens and its parse loads something; otherwise the
    // next forms are tried.
    if (!in.Fail() && GStringtableList.AddTable(name, &in, priority, clear, StringtableFormatBinarized)) return true;
    // A damaged binarized file does not hide the text file beside it.
    FrameLogError("Stringtable %s: %s cannot be read, reading %s", name.Data(), binName.Data(), fileName.Data());
  }
  {
    QIFStreamB in;
    if (source.OpenExternal(fileName, in))
    {
      // Once the external parser opens the file, the load counts as done even if parsing loads
      // nothing.
      GStringtableList.AddTable(name, &in, priority, clear, StringtableFormatExternal);
      return true;
    }
  }
  // False only when no form is found, or when preprocessing fails just below.
  if (!source.Exists(fileName)) return false;
  QOStrStream text;
  PreprocessorOptions options;
  options.defines = defines;
  // Line markers are turned off so the CSV reader sees only the table's own lines.
  options.lineMarkers = false;
  if (!source.Preprocess(&text, fileName, &options))
  {
    FrameReportError("Stringtable %s: preprocessor error", fileName.Data());
    return false;
  }
  QIStrStream in;
  // The preprocessed text is read back from memory as CSV; as with the external form, the parse
  // result does not change the true returned.
  in.InitFromOutput(text);
  GStringtableList.AddTable(name, &in, priority, clear, StringtableFormatCsv);
  return true;
}
} // namespace

// Starts at the default hooks, so lookups through this pointer always have a target.
StringtableExtParserFunctions *GStringtableExtParserFunctions = &DefaultExtParserFunctions;

bool LoadStringtable(const RString &name, const RString &fileName, float priority, bool clear,
                     const PreprocessorDefine *defines)
{
  // Plain files, named by `fileName` as given.
  FileSource source;
  return Load(source, name, fileName, priority, clear, defines);
}

bool LoadStringtableFromBank(const RString &name, QFBank *bank, const RString &fileName, float priority, bool clear,
                             const PreprocessorDefine *defines)
{
  // Entries of `bank`, named by `fileName` within it.
  BankSource source(bank);
  return Load(source, name, fileName, priority, clear, defines);
}
