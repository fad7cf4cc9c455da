// The name of a game's lock.
#include "Setup/Common/gameLock.hpp"

#include <cstdint>
#include <cwctype>

CStringW GameLockName(const CStringW &keyName)
{
  // FNV-1a over the upper-cased UTF-16 units: a key name of up to 255 chars gives a name of a
  // fixed length, well within the system's limit for object names.
  uint64_t hash = 0xCBF29CE484222325ull;
  for (int i = 0; i < keyName.GetLength(); ++i)
  {
    auto c = static_cast<uint16_t>(std::towupper(static_cast<wint_t>(keyName.GetAt(i))));
    for (int byte = 0; byte < 2; ++byte)
    {
      hash ^= (c >> (8 * byte)) & 0xFF;
      hash *= 0x100000001B3ull;
    }
  }
  static const wchar_t Digits[] = L"0123456789ABCDEF";
  CStringW name = L"GameSetupLock.";
  for (int shift = 60; shift >= 0; shift -= 4) name += Digits[(hash >> shift) & 0xF];
  return name;
}

CStringW GameLockHolderName(const CStringW &keyName, GameLockHolder holder)
{
  return GameLockName(keyName) + (holder == GameLockHolder::Setup ? L".setup" : L".uninstall");
}
