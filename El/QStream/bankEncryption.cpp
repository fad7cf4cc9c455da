// The registry of bank decoders (BankEncryptionRegistry): names and the factories that make them.
#include "El/QStream/bankEncryption.hpp"

#include "Es/Containers/hashMap.hpp"
#include "Es/Globals/globalsOrder.hpp"
#include "Es/Strings/asciiNoCase.hpp"

namespace
{
/// One registered decoder.
struct BankEncryptionItem
{
  RString name;                  ///< compared ignoring case
  BankEncryptionFactory factory; ///< makes the decoder
};

/// The registered decoders, in registration order. Empty in both programs.
AutoArray<BankEncryptionItem> BankEncryptionRegistry GS_GLOBAL_ORDER(GlobalsOrderStreamLibrary);

const BankEncryptionItem *FindItem(const char *name)
{
  for (const BankEncryptionItem &item : BankEncryptionRegistry)
    if (AsciiEqualsNoCase(item.name, name)) return &item;
  return nullptr;
}
} // namespace

void RegisterBankEncryption(const char *name, BankEncryptionFactory factory)
{
  if (FindItem(name))
  {
    FrameReportError("Ecryption %s already registered", name);
    return;
  }
  BankEncryptionRegistry.Append(BankEncryptionItem{RString(name), factory});
}

CountedRef<IFilebankEncryption> FindBankEncryption(const char *name, int argument)
{
  const BankEncryptionItem *item = FindItem(name);
  if (!item)
  {
    FrameReportError("Unknown encryption %s", name);
    return CountedRef<IFilebankEncryption>();
  }
  return item->factory(argument);
}
