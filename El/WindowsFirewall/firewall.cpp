// Windows Firewall exceptions over the firewall's COM interfaces: the two entry points and the
// steps on the current profile. All COM and text calls go through GFirewallComFunctions.
#include "El/WindowsFirewall/firewall.hpp"

#include "Es/Framework/appFrame.hpp"

namespace
{
/// One interface pointer, released when the holder goes.
template <class Interface> class ComRef
{
public:
  ComRef() = default;
  ~ComRef()
  {
    if (_p) _p->Release();
  }
  ComRef(const ComRef &) = delete;
  ComRef &operator=(const ComRef &) = delete;

  /// The slot a call fills.
  Interface **Out() { return &_p; }
  /// The slot a creating call fills, typed as CreateInstance takes it.
  void **OutVoid() { return reinterpret_cast<void **>(&_p); }
  Interface *Get() const { return _p; }
  Interface *operator->() const { return _p; }

private:
  Interface *_p = nullptr;
};

/// A COM text, freed when the holder goes; null when it could not be made.
class ComText
{
public:
  explicit ComText(const wchar_t *text) : _text(GFirewallComFunctions->AllocString(text)) {}
  ~ComText() { GFirewallComFunctions->FreeString(_text); }
  ComText(const ComText &) = delete;
  ComText &operator=(const ComText &) = delete;

  BSTR Get() const { return _text; }

private:
  BSTR _text;
};

/// Reports a missing argument in the assertion shape; true when it is missing.
bool Missing(const void *argument, const char *condition, int line)
{
  if (argument) return false;
  FrameReportAssertAt(__FILE__, line, condition);
  return true;
}

/// The profile's authorized applications; a failure is logged.
HRESULT GetAuthorizedApplications(INetFwProfile *profile, ComRef<INetFwAuthorizedApplications> &applications)
{
  HRESULT hr = profile->get_AuthorizedApplications(applications.Out());
  if (FAILED(hr)) FrameLogText("get_AuthorizedApplications failed: 0x%08lx\n", HresultBits(hr));
  return hr;
}

/// S_OK when the text was made; else E_OUTOFMEMORY, logged.
HRESULT CheckMade(const ComText &text)
{
  if (text.Get()) return S_OK;
  FrameLogText("SysAllocString failed: 0x%08lx\n", HresultBits(E_OUTOFMEMORY));
  return E_OUTOFMEMORY;
}

/// Runs `operation` on the firewall's current profile inside a COM initialisation of this
/// thread; answers whether the last result is a success.
template <class Operation> bool WithCurrentProfile(Operation operation)
{
  HRESULT comInit = GFirewallComFunctions->Initialize(COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  HRESULT hr = S_OK;
  // COM already set up in the other mode still serves this thread.
  if (comInit != RPC_E_CHANGED_MODE) hr = comInit;
  INetFwProfile *profile = nullptr;
  if (FAILED(hr))
    FrameLogText("CoInitializeEx failed: 0x%08lx\n", HresultBits(hr));
  else
  {
    hr = WindowsFirewallInitialize(&profile);
    if (FAILED(hr))
      FrameLogText("WindowsFirewallInitialize failed: 0x%08lx\n", HresultBits(hr));
    else
      hr = operation(profile);
  }
  WindowsFirewallRelease(profile);
  if (SUCCEEDED(comInit)) GFirewallComFunctions->Uninitialize();
  return SUCCEEDED(hr);
}
} // namespace

bool AddAppToWindowsFirewall(const wchar_t *fwProcessImageFileName, const wchar_t *fwName)
{
  return WithCurrentProfile([&](INetFwProfile *profile) {
    HRESULT hr = WindowsFirewallAddApp(profile, fwProcessImageFileName, fwName);
    if (FAILED(hr)) FrameLogText("WindowsFirewallAddApp failed: 0x%08lx\n", HresultBits(hr));
    return hr;
  });
}

bool RemoveAppFromWindowsFirewall(const wchar_t *fwProcessImageFileName)
{
  return WithCurrentProfile([&](INetFwProfile *profile) {
    HRESULT hr = WindowsFirewallRemoveApp(profile, fwProcessImageFileName);
    if (FAILED(hr)) FrameLogText("WindowsFirewallRemoveApp failed: 0x%08lx\n", HresultBits(hr));
    return hr;
  });
}

HRESULT WindowsFirewallInitialize(INetFwProfile **fwProfile)
{
  if (Missing(fwProfile, "fwProfile != 0", __LINE__)) return E_POINTER;
  *fwProfile = nullptr;
  ComRef<INetFwMgr> manager;
  HRESULT hr =
    GFirewallComFunctions->CreateInstance(FirewallManagerClassId, FirewallManagerInterfaceId, manager.OutVoid());
  if (FAILED(hr))
  {
    FrameLogText("CoCreateInstance failed: 0x%08lx\n", HresultBits(hr));
    return hr;
  }
  ComRef<INetFwPolicy> policy;
  hr = manager->get_LocalPolicy(policy.Out());
  if (FAILED(hr))
  {
    FrameLogText("get_LocalPolicy failed: 0x%08lx\n", HresultBits(hr));
    return hr;
  }
  hr = policy->get_CurrentProfile(fwProfile);
  if (FAILED(hr)) FrameLogText("get_CurrentProfile failed: 0x%08lx\n", HresultBits(hr));
  return hr;
}

void WindowsFirewallRelease(INetFwProfile *fwProfile)
{
  if (fwProfile) fwProfile->Release();
}

HRESULT WindowsFirewallAppIsEnabled(INetFwProfile *fwProfile, const wchar_t *fwProcessImageFileName,
  bool *fwAppEnabled)
{
  if (Missing(fwProfile, "fwProfile != 0", __LINE__) ||
      Missing(fwProcessImageFileName, "fwProcessImageFileName != 0", __LINE__) ||
      Missing(fwAppEnabled, "fwAppEnabled != 0", __LINE__))
    return E_POINTER;
  *fwAppEnabled = false;
  ComRef<INetFwAuthorizedApplications> applications;
  HRESULT hr = GetAuthorizedApplications(fwProfile, applications);
  if (FAILED(hr)) return hr;
  ComText path(fwProcessImageFileName);
  hr = CheckMade(path);
  if (FAILED(hr)) return hr;
  ComRef<INetFwAuthorizedApplication> application;
  // A program the collection cannot find is simply not listed.
  if (SUCCEEDED(applications->Item(path.Get(), application.Out())))
  {
    VARIANT_BOOL enabled = VARIANT_FALSE;
    hr = application->get_Enabled(&enabled);
    if (FAILED(hr))
    {
      FrameLogText("get_Enabled failed: 0x%08lx\n", HresultBits(hr));
      return hr;
    }
    *fwAppEnabled = enabled == VARIANT_TRUE;
  }
  if (*fwAppEnabled)
    FrameLogText("Authorized application %ls is enabled in the firewall.\n", fwProcessImageFileName);
  else
    FrameLogText("Authorized application %ls is disabled in the firewall.\n", fwProcessImageFileName);
  return S_OK;
}

HRESULT WindowsFirewallAddApp(INetFwProfile *fwProfile, const wchar_t *fwProcessImageFileName, const wchar_t *fwName)
{
  if (Missing(fwProfile, "fwProfile != 0", __LINE__) ||
      Missing(fwProcessImageFileName, "fwProcessImageFileName != 0", __LINE__) ||
      Missing(fwName, "fwName != 0", __LINE__))
    return E_POINTER;
  bool enabled = false;
  HRESULT hr = WindowsFirewallAppIsEnabled(fwProfile, fwProcessImageFileName, &enabled);
  if (FAILED(hr))
  {
    FrameLogText("WindowsFirewallAppIsEnabled failed: 0x%08lx\n", HresultBits(hr));
    return hr;
  }
  if (enabled) return S_OK;

  ComRef<INetFwAuthorizedApplications> applications;
  hr = GetAuthorizedApplications(fwProfile, applications);
  if (FAILED(hr)) return hr;
  ComRef<INetFwAuthorizedApplication> application;
  hr = GFirewallComFunctions->CreateInstance(FirewallAuthorizedApplicationClassId,
    FirewallAuthorizedApplicationInterfaceId, application.OutVoid());
  if (FAILED(hr))
  {
    FrameLogText("CoCreateInstance failed: 0x%08lx\n", HresultBits(hr));
    return hr;
  }
  ComText path(fwProcessImageFileName);
  hr = CheckMade(path);
  if (FAILED(hr)) return hr;
  hr = application->put_ProcessImageFileName(path.Get());
  if (FAILED(hr))
  {
    FrameLogText("put_ProcessImageFileName failed: 0x%08lx\n", HresultBits(hr));
    return hr;
  }
  // The firewall would list a nameless entry; an empty name is refused like a text that
  // cannot be made.
  ComText name(fwName[0] ? fwName : nullptr);
  hr = CheckMade(name);
  if (FAILED(hr)) return hr;
  hr = application->put_Name(name.Get());
  if (FAILED(hr))
  {
    FrameLogText("put_Name failed: 0x%08lx\n", HresultBits(hr));
    return hr;
  }
  hr = applications->Add(application.Get());
  if (FAILED(hr))
  {
    FrameLogText("Add failed: 0x%08lx\n", HresultBits(hr));
    return hr;
  }
  FrameLogText("Authorized application %ls is now enabled in the firewall.\n", fwProcessImageFileName);
  return hr;
}

HRESULT WindowsFirewallRemoveApp(INetFwProfile *fwProfile, const wchar_t *fwProcessImageFileName)
{
  if (Missing(fwProfile, "fwProfile != 0", __LINE__) ||
      Missing(fwProcessImageFileName, "fwProcessImageFileName != 0", __LINE__))
    return E_POINTER;
  ComRef<INetFwAuthorizedApplications> applications;
  HRESULT hr = GetAuthorizedApplications(fwProfile, applications);
  if (FAILED(hr)) return hr;
  ComText path(fwProcessImageFileName);
  hr = CheckMade(path);
  if (FAILED(hr)) return hr;
  return applications->Remove(path.Get());
}
