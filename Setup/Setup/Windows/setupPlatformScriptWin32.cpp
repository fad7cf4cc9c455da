// The setup program's operating-system calls for the script on Windows: registry texts,
// special folders, environment, folder listings, whole files and bitmaps.
#include "Setup/Setup/Windows/setupPlatformScript.hpp"

#include <windows.h>

#include <shlobj.h>

namespace
{
/// CSIDL_COMMON_DOCUMENTS.
constexpr int CommonDocumentsId = 46;

HKEY RootKey(RegistryRoot root) { return reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG>(root))); }
} // namespace

bool Win32ReadRegistryText(RegistryRoot root, const CStringW &key, const CStringW &valueName, int maxBytes,
  CStringW &out)
{
  HKEY opened = nullptr;
  if (RegOpenKeyExW(RootKey(root), key, 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
  std::vector<wchar_t> buffer(maxBytes / sizeof(wchar_t) + 1, 0);
  DWORD bytes = static_cast<DWORD>(maxBytes);
  LONG status = RegQueryValueExW(opened, valueName, nullptr, nullptr, reinterpret_cast<BYTE *>(buffer.data()), &bytes);
  RegCloseKey(opened);
  if (status != ERROR_SUCCESS) return false;
  // Any type is read as text; the buffer's extra char ends a value stored without terminator.
  out = CStringW(buffer.data(), static_cast<int>(bytes / sizeof(wchar_t)));
  return true;
}

CStringW Win32CommonDocumentsFolder()
{
  wchar_t path[MAX_PATH] = {};
  HRESULT init = CoInitialize(nullptr);
  HRESULT got = SHGetFolderPathW(nullptr, CommonDocumentsId, nullptr, SHGFP_TYPE_CURRENT, path);
  if (SUCCEEDED(init)) CoUninitialize();
  return SUCCEEDED(got) ? CStringW(path) : CStringW();
}

CStringW Win32ExpandEnvironment(const CStringW &text)
{
  DWORD n = ExpandEnvironmentStringsW(text, nullptr, 0);
  if (n == 0) return text;
  std::vector<wchar_t> buffer(n + 1, 0);
  DWORD got = ExpandEnvironmentStringsW(text, buffer.data(), n + 1);
  return got == 0 || got > n + 1 ? text : CStringW(buffer.data());
}

bool Win32HasEnvironmentVariable(const CStringW &name)
{
  // The size asked for counts the terminator, so an empty variable answers 1.
  return GetEnvironmentVariableW(name, nullptr, 0) != 0;
}

std::vector<SetupFolderEntry> Win32ListFolder(const CStringW &folder)
{
  std::vector<SetupFolderEntry> entries;
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW(folder + L"\\*.*", &found);
  if (find == INVALID_HANDLE_VALUE) return entries;
  do
  {
    CStringW name(found.cFileName);
    if (name == L"." || name == L"..") continue;
    entries.push_back(SetupFolderEntry{name, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
  } while (FindNextFileW(find, &found));
  FindClose(find);
  return entries;
}

SetupBitmap Win32LoadBitmapFile(const CStringW &path)
{
  return LoadImageW(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
}
