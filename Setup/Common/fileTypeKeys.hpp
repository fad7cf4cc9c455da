#pragma once
// Key and value names of a file-type registration under HKEY_CLASSES_ROOT: written by the setup
// program's registration, read back by the removal of its log line.

/// Below an extension's key: one sub-key per application registered for it.
inline constexpr wchar_t AppsTableKey[] = L"\\AppsTable";
/// Value of an AppsTable entry and of the extension's key: the registration's version.
inline constexpr wchar_t FileVersionValue[] = L"fileVersion";
/// Value of an AppsTable entry: the icon text of its registration.
inline constexpr wchar_t DefaultIconValue[] = L"defaultIcon";
/// Keys below a program identifier.
inline constexpr wchar_t ShellKey[] = L"\\shell";
inline constexpr wchar_t ShellOpenKey[] = L"\\shell\\open";
inline constexpr wchar_t ShellOpenCommandKey[] = L"\\shell\\open\\command";
inline constexpr wchar_t DefaultIconKey[] = L"\\DefaultIcon";
