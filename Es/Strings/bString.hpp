// String banks: process-wide sets of shared texts, and the banked strings that share them.
#pragma once

#include <mutex>
#include <utility>

#include "Es/Containers/hashMap.hpp"
#include "Es/Framework/appFrame.hpp"

/// A set of texts (RString items) that banked strings share. A text leaves the bank when the last
/// banked string holding it goes. Destroying a bank whose texts somebody besides the bank still
/// holds writes "RStringBank destruct" and, for each such text, "Error: String %s late release
/// (%d)" with the text and its count, through FrameLogText; a bank left clean writes nothing
/// (a tool prints its log when it fails, and a trace there would read as part of the failure).
/// The bank's own lock (Lock) guards it for banked strings on several threads; any other use of
/// a shared bank must hold the lock too.
template <class Traits>
class RStringBankT : public MapStringToClass<RString, AutoArray<RString>, Traits>
{
  typedef MapStringToClass<RString, AutoArray<RString>, Traits> Base;

public:
  RStringBankT() = default;
  ~RStringBankT()
  {
    std::lock_guard<std::mutex> guard(_lock);
    bool reported = false;
    this->ForEachItem([&reported](RString &text, Base *, void *) {
      if (text.GetRefCount() < 2) return;
      if (!reported) FrameLogText("RStringBank destruct");
      reported = true;
      FrameLogText("Error: String %s late release (%d)", text.Data(), text.GetRefCount());
    });
    this->Clear();
  }

  /// The lock that guards the bank.
  std::mutex &Lock() const { return _lock; }

private:
  mutable std::mutex _lock; ///< held by every banked string operation
};

/// A bank that compares texts exactly.
class RStringBank : public RStringBankT<MapClassTraits<RString>>
{
public:
  RStringBank() = default;
};

/// A bank that ignores the case of 'A' to 'Z': texts differing only so are one entry.
class RStringBankNoCase : public RStringBankT<MapClassTraitsNoCase<RString>>
{
public:
  RStringBankNoCase() = default;
};

/// A string whose block is the one that `Bank` holds for equal text, so equal banked strings share
/// one block. Only the empty text (or a null one) gives a null string. Safe to make, copy and
/// destroy on several threads: every operation that touches the bank holds its lock.
template <class BankType, BankType &Bank>
class RStringBankedT
{
public:
  /// The empty string.
  RStringBankedT() = default;
  /// The bank's text equal to `text` (inserted when absent); null for a null text.
  RStringBankedT(const char *text)
  {
    if (!text) return;
    std::lock_guard<std::mutex> guard(Bank.Lock());
    RString *found = Bank.FindOrInsert(text);
    // When the bank could not store the text (reported), the string keeps a private copy.
    _text = BankType::IsNull(found) ? RString(text) : *found;
  }
  RStringBankedT(const RStringBankedT &src)
  {
    std::lock_guard<std::mutex> guard(Bank.Lock());
    _text = src._text;
  }
  /// Takes a shared copy of the new text, then lets go of the old one as the destructor does.
  RStringBankedT &operator=(const RStringBankedT &src)
  {
    std::lock_guard<std::mutex> guard(Bank.Lock());
    RString taken = src._text;
    LetGo();
    _text = std::move(taken);
    return *this;
  }
  /// Lets go of the text; when only the bank and this string held it, the bank drops it too.
  ~RStringBankedT()
  {
    if (_text.GetRefCount() == 0) return; // null: the bank is not involved
    std::lock_guard<std::mutex> guard(Bank.Lock());
    LetGo();
  }

  /// The text as an RString (sharing the bank's block).
  const RString &GetRString() const { return _text; }
  const char *Data() const { return _text.Data(); }
  operator const char *() const { return _text.Data(); }
  int GetLength() const { return _text.GetLength(); }
  bool IsEmpty() const { return _text.IsEmpty(); }
  /// Equal banked texts share one block, so comparing blocks compares texts; texts the bank could
  /// not store are compared as the bank compares keys.
  bool operator==(const RStringBankedT &other) const
  {
    return _text.Data() == other._text.Data() || BankType::KeyTraits::CmpKey(_text.Data(), other._text.Data()) == 0;
  }
  bool operator!=(const RStringBankedT &other) const { return !(*this == other); }

private:
  // Caller holds the bank's lock.
  void LetGo()
  {
    if (_text.GetRefCount() == 2) Bank.Erase(_text.Data());
    _text = RString();
  }

  RString _text; ///< shares the bank's block; null for the empty text
};

/// The process-wide banks and their empty banked strings, defined with the library globals.
extern RStringBank GlobalStringBank;
extern RStringBankNoCase GlobalStringBankNoCase;

/// A string shared through GlobalStringBank.
using RStringBanked = RStringBankedT<RStringBank, GlobalStringBank>;
/// A string shared through GlobalStringBankNoCase.
using RStringBankedNoCase = RStringBankedT<RStringBankNoCase, GlobalStringBankNoCase>;

extern RStringBanked EmptyBankedString;
extern RStringBankedNoCase EmptyBankedStringNoCase;
