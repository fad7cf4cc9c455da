// A firewall in memory behind the native COM declarations: the listed programs, every call made,
// scripted failures, and counts of the objects and texts still held.
#pragma once

#include <cwchar>
#include <map>
#include <string>
#include <vector>

#include "El/WindowsFirewall/firewallCom.hpp"

namespace firewalltest
{
/// What "not listed" answers in the system's collection (HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)).
constexpr HRESULT NotListed = static_cast<HRESULT>(0x80070002u);
constexpr HRESULT NoInterface = static_cast<HRESULT>(0x80004002u);

/// One program in the authorized applications.
struct ListedProgram
{
  std::wstring name;
  bool enabled;
};

/// While it lives, GFirewallComFunctions makes its calls here.
///
/// `failing` scripts failures by call name ("get_LocalPolicy") or by name and occurrence
/// ("get_AuthorizedApplications#2", counted from 1); "SysAllocString" fails by answering null.
/// Class-creating calls are named "CoCreateInstance NetFwMgr" and
/// "CoCreateInstance NetFwAuthorizedApplication"; an unknown class or interface fails as COM
/// would.
class FakeFirewallCom : public FirewallComFunctions
{
public:
  std::map<std::wstring, ListedProgram> listed; ///< the current profile's programs by path
  std::map<std::string, HRESULT> failing;       ///< scripted failures (see above)
  HRESULT initializeResult = S_OK;              ///< what CoInitializeEx answers
  std::vector<std::string> calls;               ///< every call, in order
  int liveObjects = 0;                          ///< objects made and not yet released
  int liveTexts = 0;                            ///< texts made and not yet freed
  int uninitializeCalls = 0;

  FakeFirewallCom() : _previous(GFirewallComFunctions) { GFirewallComFunctions = this; }
  ~FakeFirewallCom() override { GFirewallComFunctions = _previous; }

  /// Records the call; answers its scripted failure, or S_OK.
  HRESULT Call(const std::string &name)
  {
    calls.push_back(name);
    int occurrence = 0;
    for (const std::string &c : calls) occurrence += c == name;
    auto byOccurrence = failing.find(name + "#" + std::to_string(occurrence));
    if (byOccurrence != failing.end()) return byOccurrence->second;
    auto byName = failing.find(name);
    return byName != failing.end() ? byName->second : S_OK;
  }
  /// How often `name` was called.
  int CallCount(const std::string &name) const
  {
    int count = 0;
    for (const std::string &c : calls) count += c == name;
    return count;
  }

  HRESULT Initialize(unsigned long flags) override
  {
    calls.push_back("CoInitializeEx");
    _flags = flags;
    return initializeResult;
  }
  void Uninitialize() override
  {
    calls.push_back("CoUninitialize");
    ++uninitializeCalls;
  }
  HRESULT CreateInstance(const CLSID &classId, const IID &interfaceId, void **object) override;
  BSTR AllocString(const wchar_t *text) override
  {
    if (FAILED(Call("SysAllocString")) || !text) return nullptr;
    ++liveTexts;
    return FirewallComFunctions::AllocString(text);
  }
  void FreeString(BSTR text) override
  {
    if (!text) return;
    --liveTexts;
    FirewallComFunctions::FreeString(text);
  }

  /// The COINIT_ flags of the last Initialize.
  unsigned long Flags() const { return _flags; }

private:
  FirewallComFunctions *_previous;
  unsigned long _flags = 0;
};

/// A counted fake object of the interface `Interface`.
template <class Interface> class FakeObject : public Interface
{
public:
  explicit FakeObject(FakeFirewallCom &com) : _com(com) { ++_com.liveObjects; }
  virtual ~FakeObject() { --_com.liveObjects; }

  unsigned long AddRef() override { return ++_references; }
  unsigned long Release() override
  {
    unsigned long left = --_references;
    if (left == 0) delete this;
    return left;
  }

protected:
  FakeFirewallCom &_com;

private:
  unsigned long _references = 1;
};

/// An authorized application: made by the class, or answered by Item for a listed program.
class FakeApplication : public FakeObject<INetFwAuthorizedApplication>
{
public:
  FakeApplication(FakeFirewallCom &com, bool enabled) : FakeObject(com), _enabled(enabled) {}

  HRESULT put_Name(BSTR name) override
  {
    HRESULT hr = _com.Call("put_Name");
    if (SUCCEEDED(hr)) _name = name;
    return hr;
  }
  HRESULT put_ProcessImageFileName(BSTR imageFileName) override
  {
    HRESULT hr = _com.Call("put_ProcessImageFileName");
    if (SUCCEEDED(hr)) _path = imageFileName;
    return hr;
  }
  HRESULT get_Enabled(VARIANT_BOOL *enabled) override
  {
    HRESULT hr = _com.Call("get_Enabled");
    if (SUCCEEDED(hr)) *enabled = _enabled ? VARIANT_TRUE : VARIANT_FALSE;
    return hr;
  }

  std::wstring _name;
  std::wstring _path;
  bool _enabled;
};

/// The current profile's authorized applications, over FakeFirewallCom::listed.
class FakeApplications : public FakeObject<INetFwAuthorizedApplications>
{
public:
  using FakeObject::FakeObject;

  HRESULT Add(INetFwAuthorizedApplication *app) override
  {
    HRESULT hr = _com.Call("Add");
    if (FAILED(hr)) return hr;
    auto *application = dynamic_cast<FakeApplication *>(app);
    if (!application || application->_path.empty()) return E_INVALIDARG;
    _com.listed[application->_path] = ListedProgram{application->_name, application->_enabled};
    return S_OK;
  }
  HRESULT Remove(BSTR imageFileName) override
  {
    HRESULT hr = _com.Call("Remove");
    if (FAILED(hr)) return hr;
    return _com.listed.erase(imageFileName) ? S_OK : NotListed;
  }
  HRESULT Item(BSTR imageFileName, INetFwAuthorizedApplication **app) override
  {
    *app = nullptr;
    HRESULT hr = _com.Call("Item");
    if (FAILED(hr)) return hr;
    auto found = _com.listed.find(imageFileName);
    if (found == _com.listed.end()) return NotListed;
    *app = new FakeApplication(_com, found->second.enabled);
    return S_OK;
  }
};

/// The getter `call` of a parent object: a new `Child` in `out`, unless the call is scripted to fail.
template <class Child, class Interface> HRESULT MakeChild(FakeFirewallCom &com, const char *call, Interface **out)
{
  *out = nullptr;
  HRESULT hr = com.Call(call);
  if (SUCCEEDED(hr)) *out = new Child(com);
  return hr;
}

class FakeProfile : public FakeObject<INetFwProfile>
{
public:
  using FakeObject::FakeObject;

  HRESULT get_AuthorizedApplications(INetFwAuthorizedApplications **apps) override
  {
    return MakeChild<FakeApplications>(_com, "get_AuthorizedApplications", apps);
  }
};

class FakePolicy : public FakeObject<INetFwPolicy>
{
public:
  using FakeObject::FakeObject;

  HRESULT get_CurrentProfile(INetFwProfile **profile) override
  {
    return MakeChild<FakeProfile>(_com, "get_CurrentProfile", profile);
  }
};

class FakeManager : public FakeObject<INetFwMgr>
{
public:
  using FakeObject::FakeObject;

  HRESULT get_LocalPolicy(INetFwPolicy **localPolicy) override
  {
    return MakeChild<FakePolicy>(_com, "get_LocalPolicy", localPolicy);
  }
};

inline HRESULT FakeFirewallCom::CreateInstance(const CLSID &classId, const IID &interfaceId, void **object)
{
  *object = nullptr;
  bool manager = classId == FirewallManagerClassId;
  if (!manager && !(classId == FirewallAuthorizedApplicationClassId))
  {
    calls.push_back("CoCreateInstance of an unknown class");
    return REGDB_E_CLASSNOTREG;
  }
  HRESULT hr = Call(manager ? "CoCreateInstance NetFwMgr" : "CoCreateInstance NetFwAuthorizedApplication");
  if (FAILED(hr)) return hr;
  if (!(interfaceId == (manager ? FirewallManagerInterfaceId : FirewallAuthorizedApplicationInterfaceId)))
    return NoInterface;
  if (manager)
    *object = static_cast<INetFwMgr *>(new FakeManager(*this));
  else
    *object = static_cast<INetFwAuthorizedApplication *>(new FakeApplication(*this, true));
  return S_OK;
}
} // namespace firewalltest
