// The Windows body of FirewallComFunctions: the system's COM and text calls.
#include "El/WindowsFirewall/firewallCom.hpp"

namespace
{
FirewallComFunctions DefaultFirewallComFunctions;
} // namespace

FirewallComFunctions *GFirewallComFunctions = &DefaultFirewallComFunctions;

// The system's result is passed through unchanged, so WithCurrentProfile can tell S_FALSE and
// RPC_E_CHANGED_MODE apart and call Uninitialize only after a success.
HRESULT FirewallComFunctions::Initialize(unsigned long flags)
{
  return CoInitializeEx(nullptr, static_cast<DWORD>(flags));
}

void FirewallComFunctions::Uninitialize()
{
  CoUninitialize();
}

// CLSCTX_INPROC_SERVER creates the firewall objects inside this process.
HRESULT FirewallComFunctions::CreateInstance(const CLSID &classId, const IID &interfaceId, void **object)
{
  return CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, interfaceId, object);
}

// SysAllocString answers null for a null text or when memory runs out; callers turn that into
// E_OUTOFMEMORY through CheckMade.
BSTR FirewallComFunctions::AllocString(const wchar_t *text)
{
  return SysAllocString(text);
}

void FirewallComFunctions::FreeString(BSTR text)
{
  SysFreeString(text);
}
