// Loading stringtables from files and banks, and the hook for an external table format.
#pragma once

#include "El/PreprocC/preprocHooks.hpp"
#include "El/Stringtable/stringtable.hpp"

class QFBank;
class QIFStreamB;

/// The hook for a table format of a program's own. The default recognises no file.
class StringtableExtParserFunctions
{
public:
  constexpr StringtableExtParserFunctions() = default;
  virtual ~StringtableExtParserFunctions() = default;

  /// Opens the entry `name` of `bank` into `in` when it is of the external format. Default: false.
  virtual bool OpenBankFile(QFBank *bank, const char *name, QIFStreamB &in) { return false; }
  /// Opens the plain file `name` into `in` when it is of the external format. Default: false.
  virtual bool OpenFile(const char *name, QIFStreamB &in) { return false; }
  /// Fills `table` with the texts of `language` read from `in`. Default: false.
  virtual bool Parse(QIStream &in, Stringtable &table, RString language) { return false; }
};

/// The external-format hook in use: a static default object.
extern StringtableExtParserFunctions *GStringtableExtParserFunctions;

/// Loads the table `name` from `fileName` into GStringtableList (see StringtableList::AddTable
/// for `priority` and `clear`):
/// 1. A binarized file beside it (the name up to its last '.', then ".bin"; only for names with
///    a '.') is read when it exists. When it cannot be opened or read (damaged, or without the
///    current language) the text file is read instead.
/// 2. Else a file the external hook recognises.
/// 3. Else the comma-separated file, run through GPreprocessorFunctions with the macros
///    `defines` (null: none) and no line markers; a failure reports
///    "Stringtable %s: preprocessor error" and gives false.
/// False when no form of the file exists or the one found could not be read.
bool LoadStringtable(const RString &name, const RString &fileName, float priority, bool clear,
                     const PreprocessorDefine *defines);
/// LoadStringtable with the file and its binarized form taken from `bank`.
bool LoadStringtableFromBank(const RString &name, QFBank *bank, const RString &fileName, float priority, bool clear,
                             const PreprocessorDefine *defines);
