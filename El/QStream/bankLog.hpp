// IBankLog and QFBankLog: the log of the files used from a bank.
#pragma once

#include <cstdio>

#include "Es/Containers/array.hpp"
#include "Es/Strings/rString.hpp"
#include "Es/Types/refCount.hpp"

/// A log of the names read from a bank.
class IBankLog : public RefCount
{
public:
  /// Starts the log of the bank with `prefix`.
  virtual void Open(const RString &prefix) = 0;
  /// Records that `name` was read.
  virtual void LogFile(const char *name) = 0;
  /// Writes out what is buffered.
  virtual void Flush() = 0;
};

/// The used-files log of this library: the text file "FilesUsed\<prefix>.log" below the
/// current folder, one name a line, each name once (names already in the file count).
class QFBankLog : public IBankLog
{
public:
  QFBankLog() : _file(nullptr) {}
  /// Closes the file.
  ~QFBankLog() override { Close(); }

  /// Closes the current file, creates the folders of "FilesUsed\" + prefix (without its
  /// trailing "\") + ".log", reads the names it already holds and opens it for appending. A
  /// file that cannot be opened leaves the log closed.
  void Open(const RString &prefix) override;
  /// Appends "name\n" and flushes, unless the log is closed or the name was logged before.
  void LogFile(const char *name) override;
  /// Flushes when open.
  void Flush() override;
  /// Closes the file when open.
  void Close();

private:
  FILE *_file;              ///< the log, null when closed
  AutoArray<RString> _names; ///< names in the log
};
