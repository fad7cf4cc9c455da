// The native body of FirewallComFunctions: no COM and no firewall on this system.
#include "El/WindowsFirewall/firewallCom.hpp"

#include <cwchar>

namespace
{
FirewallComFunctions DefaultFirewallComFunctions;
} // namespace

FirewallComFunctions *GFirewallComFunctions = &DefaultFirewallComFunctions;

HRESULT FirewallComFunctions::Initialize(unsigned long)
{
  return S_OK;
}

void FirewallComFunctions::Uninitialize() {}

// Natively no class is registered, so every creation fails and the out slot is nulled.
// WindowsFirewallInitialize then fails, and the entry points answer false.
HRESULT FirewallComFunctions::CreateInstance(const CLSID &, const IID &, void **object)
{
  if (object) *object = nullptr;
  return REGDB_E_CLASSNOTREG;
}

// Copies the text with its terminator into new[] storage that FreeString frees with delete[]. A
// null text gives null, which CheckMade reports as E_OUTOFMEMORY.
BSTR FirewallComFunctions::AllocString(const wchar_t *text)
{
  if (!text) return nullptr;
  size_t length = std::wcslen(text);
  BSTR copy = new wchar_t[length + 1];
  std::wmemcpy(copy, text, length + 1);
  return copy;
}

void FirewallComFunctions::FreeString(BSTR text)
{
  delete[] text;
}
