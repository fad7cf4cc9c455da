// The COM types, class ids and calls under the firewall functions: the system's on Windows, a
// small native stand-in elsewhere, and the replaceable object (FirewallComFunctions) that makes them.
#pragma once

#include <cstdint>

#ifdef _WIN32
#include <windows.h>

#include <netfw.h>
#include <ole2.h>
#else
// The few COM declarations the firewall code uses, so that its logic builds and is tested
// natively. Only the calls the firewall code makes are declared; the layout is not the system's.

typedef int32_t HRESULT;
/// A text handed to a COM call; natively a wide text made by FirewallComFunctions::AllocString.
typedef wchar_t *BSTR;
typedef int16_t VARIANT_BOOL;

constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT RPC_E_CHANGED_MODE = static_cast<HRESULT>(0x80010106u);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);

#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)

enum
{
  COINIT_APARTMENTTHREADED = 0x2,
  COINIT_DISABLE_OLE1DDE = 0x4,
};

struct GUID
{
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};
typedef GUID CLSID;
typedef GUID IID;

inline bool operator==(const GUID &a, const GUID &b)
{
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i)
    if (a.Data4[i] != b.Data4[i]) return false;
  return true;
}

/// A counted object; Release frees it when the last reference goes.
struct IUnknown
{
  virtual unsigned long AddRef() = 0;
  virtual unsigned long Release() = 0;

protected:
  ~IUnknown() = default;
};

/// One program allowed through the firewall.
struct INetFwAuthorizedApplication : IUnknown
{
  virtual HRESULT put_Name(BSTR name) = 0;
  virtual HRESULT put_ProcessImageFileName(BSTR imageFileName) = 0;
  virtual HRESULT get_Enabled(VARIANT_BOOL *enabled) = 0;

protected:
  ~INetFwAuthorizedApplication() = default;
};

/// The programs allowed through the firewall in one profile, keyed by image path.
struct INetFwAuthorizedApplications : IUnknown
{
  virtual HRESULT Add(INetFwAuthorizedApplication *app) = 0;
  virtual HRESULT Remove(BSTR imageFileName) = 0;
  virtual HRESULT Item(BSTR imageFileName, INetFwAuthorizedApplication **app) = 0;

protected:
  ~INetFwAuthorizedApplications() = default;
};

/// A firewall profile (domain or standard).
struct INetFwProfile : IUnknown
{
  virtual HRESULT get_AuthorizedApplications(INetFwAuthorizedApplications **apps) = 0;

protected:
  ~INetFwProfile() = default;
};

/// The firewall policy of this computer.
struct INetFwPolicy : IUnknown
{
  virtual HRESULT get_CurrentProfile(INetFwProfile **profile) = 0;

protected:
  ~INetFwPolicy() = default;
};

/// The firewall manager.
struct INetFwMgr : IUnknown
{
  virtual HRESULT get_LocalPolicy(INetFwPolicy **localPolicy) = 0;

protected:
  ~INetFwMgr() = default;
};
#endif

/// @name The firewall's COM classes and interfaces
/// @{
/// The firewall manager object.
inline constexpr CLSID FirewallManagerClassId = {
  0x304CE942, 0x6E39, 0x40D8, {0x94, 0x3A, 0xB9, 0x13, 0xC4, 0x0C, 0x9C, 0xD4}};
/// INetFwMgr.
inline constexpr IID FirewallManagerInterfaceId = {
  0xF7898AF5, 0xCAC4, 0x4632, {0xA2, 0xEC, 0xDA, 0x06, 0xE5, 0x11, 0x1A, 0xF2}};
/// An authorized-application object, filled in before it is added to a profile.
inline constexpr CLSID FirewallAuthorizedApplicationClassId = {
  0xEC9846B3, 0x2762, 0x4A6B, {0xA2, 0x14, 0x6A, 0xCB, 0x60, 0x34, 0x62, 0xD2}};
/// INetFwAuthorizedApplication.
inline constexpr IID FirewallAuthorizedApplicationInterfaceId = {
  0xB5E64FFA, 0xC2C5, 0x444E, {0xA3, 0x01, 0xFB, 0x5E, 0x00, 0x01, 0x80, 0x50}};
/// @}

/// The COM and text calls that the firewall functions make. This base class makes them for
/// this build: on Windows through the system (CoInitializeEx, CoUninitialize, CoCreateInstance,
/// SysAllocString, SysFreeString); natively, where there is no COM and no firewall, COM
/// initialises, no class is registered (REGDB_E_CLASSNOTREG) and texts are plain copies.
/// Tests point GFirewallComFunctions at a replacement.
class FirewallComFunctions
{
public:
  constexpr FirewallComFunctions() = default;
  virtual ~FirewallComFunctions() = default;

  /// Initialises COM on the calling thread with the COINIT_ flags `flags` (CoInitializeEx).
  /// S_OK, S_FALSE when it already was in this mode, RPC_E_CHANGED_MODE when it already was
  /// in the other mode, or a failure.
  virtual HRESULT Initialize(unsigned long flags);
  /// Ends one successful Initialize of the calling thread (CoUninitialize).
  virtual void Uninitialize();
  /// Creates an object of class `classId` in an in-process server and answers its interface
  /// `interfaceId` in `object` (CoCreateInstance; null on failure).
  virtual HRESULT CreateInstance(const CLSID &classId, const IID &interfaceId, void **object);
  /// A COM text holding `text` (SysAllocString); null when it cannot be made.
  virtual BSTR AllocString(const wchar_t *text);
  /// Frees a text of AllocString (SysFreeString); null is fine.
  virtual void FreeString(BSTR text);
};

/// The object in use: a static FirewallComFunctions from start-up to exit.
extern FirewallComFunctions *GFirewallComFunctions;

/// The bits of `hr` as the log lines print them ("0x%08lx"), the same on every build.
inline unsigned long HresultBits(HRESULT hr)
{
  return static_cast<unsigned long>(static_cast<uint32_t>(hr));
}
