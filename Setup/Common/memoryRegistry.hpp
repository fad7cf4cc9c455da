// MemoryRegistry: the registry calls of the removal actions served from memory, for the native body.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "Setup/Common/removalPlatform.hpp"

/// The registry half of IRemovalPlatform, in memory: keys and values as Windows keeps them
/// (names compare without regard to case, sub-keys enumerate in name order, every change of a
/// key or its values advances its last-write time, a key with sub-keys cannot be deleted), with
/// the Windows error codes. Key paths are "\"-separated; an empty path names the root itself.
/// Access masks are not checked. A body derives from it and adds the file and library calls.
class MemoryRegistry : public IRemovalPlatform
{
public:
  MemoryRegistry();
  ~MemoryRegistry() override;
  MemoryRegistry(const MemoryRegistry &) = delete;
  MemoryRegistry &operator=(const MemoryRegistry &) = delete;

  /// @name The registry calls of IRemovalPlatform (see there)
  /// @{
  long OpenKey(RegistryRoot root, const wchar_t *key, RemovalKeyAccess access) override;
  long EnumSubKey(RegistryRoot root, const wchar_t *key, uint32_t index, std::wstring &name,
    uint64_t &lastWriteTime) override;
  long DeleteKey(RegistryRoot root, const wchar_t *key) override;
  long CreateKey(RegistryRoot root, const wchar_t *key) override;
  long ReadText(RegistryRoot root, const wchar_t *key, const wchar_t *valueName, uint32_t maxBytes,
    std::wstring &out) override;
  long ReadNumber(RegistryRoot root, const wchar_t *key, const wchar_t *valueName, uint32_t &out) override;
  long WriteText(RegistryRoot root, const wchar_t *key, const wchar_t *valueName, const wchar_t *text) override;
  long WriteNumber(RegistryRoot root, const wchar_t *key, const wchar_t *valueName, uint32_t value) override;
  long DeleteValue(RegistryRoot root, const wchar_t *key, const wchar_t *valueName) override;
  /// @}

private:
  struct Key;
  /// The key at `path` below `root`; null when a level is missing (or, with `create`, when a
  /// level cannot be made).
  Key *Find(RegistryRoot root, const wchar_t *path, bool create);
  /// Advances the clock and stamps `key` with it.
  void Touch(Key &key);

  std::map<uint32_t, std::unique_ptr<Key>> _roots; ///< the root keys, made on first use
  uint64_t _clock = 0;                             ///< last-write time of the latest change
};
