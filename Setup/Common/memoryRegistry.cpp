// MemoryRegistry: keys and values in memory with the Windows registry's rules and error codes.
#include "Setup/Common/memoryRegistry.hpp"

#include <cwctype>
#include <iterator>
#include <vector>

namespace
{
/// Orders names as the registry compares them: without regard to case.
struct NoCaseLess
{
  // Compares char by char after towlower, and on a tie the shorter name comes first. So "AB" and
  // "ab" count as equal, and a map sees them as one name, while "Ab" sorts before "abc".
  bool operator()(const std::wstring &a, const std::wstring &b) const
  {
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i)
    {
      wint_t x = towlower(a[i]), y = towlower(b[i]);
      if (x != y) return x < y;
    }
    return a.size() < b.size();
  }
};

/// Value types of the registry.
enum ValueType : uint32_t
{
  TypeText = 1,   ///< REG_SZ
  TypeNumber = 4, ///< REG_DWORD
};

/// `path` cut at its "\" separators; false for an empty level ("a\\b", a leading or trailing "\").
bool SplitKeyPath(const wchar_t *path, std::vector<std::wstring> &levels)
{
  // A null or empty path gives no levels, and no levels name the root itself.
  levels.clear();
  std::wstring text = path ? path : L"";
  if (text.empty()) return true;
  size_t start = 0;
  for (;;)
  {
    size_t end = text.find(L'\\', start);
    std::wstring level = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    // An empty level fails the whole path: "a\\\\b", "\\a" and "a\\" all give false.
    if (level.empty()) return false;
    levels.push_back(level);
    if (end == std::wstring::npos) return true;
    start = end + 1;
  }
}

/// One value: its type and its text or number.
struct MemoryRegistryValue
{
  uint32_t type;
  std::wstring text;
  uint32_t number;
};
} // namespace

// Each key owns its sub-keys through unique_ptr, so erasing a map entry frees that key and its
// values.
struct MemoryRegistry::Key
{
  std::map<std::wstring, std::unique_ptr<Key>, NoCaseLess> subKeys; ///< in enumeration order
  std::map<std::wstring, MemoryRegistryValue, NoCaseLess> values;    ///< "" is the default value
  uint64_t lastWrite = 0;                                            ///< clock of the last change
};

MemoryRegistry::MemoryRegistry() = default;
MemoryRegistry::~MemoryRegistry() = default;

// The clock moves before the stamp, so the first change gets 1 and each later change gets a
// larger, distinct time.
void MemoryRegistry::Touch(Key &key) { key.lastWrite = ++_clock; }

MemoryRegistry::Key *MemoryRegistry::Find(RegistryRoot root, const wchar_t *path, bool create)
{
  std::vector<std::wstring> levels;
  if (!SplitKeyPath(path, levels)) return nullptr;
  // The root is made on any lookup, even without `create`, so an empty path always finds a key.
  std::unique_ptr<Key> &rootKey = _roots[root];
  if (!rootKey) rootKey.reset(new Key);
  Key *key = rootKey.get();
  for (const std::wstring &level : levels)
  {
    auto found = key->subKeys.find(level);
    if (found == key->subKeys.end())
    {
      if (!create) return nullptr;
      // The parent is stamped before the new key, so a key just made is one tick newer than its
      // parent.
      Touch(*key);
      found = key->subKeys.emplace(level, std::unique_ptr<Key>(new Key)).first;
      Touch(*found->second);
    }
    key = found->second.get();
  }
  return key;
}

long MemoryRegistry::OpenKey(RegistryRoot root, const wchar_t *key, RemovalKeyAccess)
{
  return Find(root, key, false) ? RemovalOk : RemovalNotFound;
}

long MemoryRegistry::EnumSubKey(RegistryRoot root, const wchar_t *key, uint32_t index, std::wstring &name,
  uint64_t &lastWriteTime)
{
  Key *found = Find(root, key, false);
  if (!found) return RemovalNotFound;
  // An index of the sub-key count or more means the walk is over.
  if (index >= found->subKeys.size()) return RemovalNoMoreItems;
  auto it = found->subKeys.begin();
  std::advance(it, index);
  name = it->first;
  lastWriteTime = it->second->lastWrite;
  return RemovalOk;
}

long MemoryRegistry::DeleteKey(RegistryRoot root, const wchar_t *key)
{
  std::vector<std::wstring> levels;
  // An empty path names the root, and the root cannot be deleted: the answer is access denied.
  if (!SplitKeyPath(key, levels) || levels.empty()) return RemovalAccessDenied;
  std::wstring parentPath;
  // The parent's path is rebuilt from the levels: "a\\b\\c" gives "a\\b".
  for (size_t i = 0; i + 1 < levels.size(); ++i) parentPath += (i ? L"\\" : L"") + levels[i];
  Key *parent = Find(root, parentPath.c_str(), false);
  if (!parent) return RemovalNotFound;
  auto found = parent->subKeys.find(levels.back());
  if (found == parent->subKeys.end()) return RemovalNotFound;
  if (!found->second->subKeys.empty()) return RemovalAccessDenied;
  parent->subKeys.erase(found);
  // Only the parent is stamped, because its list of sub-keys changed.
  Touch(*parent);
  return RemovalOk;
}

long MemoryRegistry::CreateKey(RegistryRoot root, const wchar_t *key)
{
  // This also answers RemovalOk when the key already exists; it fails only for a badly formed
  // path.
  return Find(root, key, true) ? RemovalOk : RemovalBadKey;
}

long MemoryRegistry::ReadText(RegistryRoot root, const wchar_t *key, const wchar_t *valueName,
  uint32_t maxBytes, std::wstring &out)
{
  Key *found = Find(root, key, false);
  if (!found) return RemovalNotFound;
  // A null value name means the default value "".
  auto value = found->values.find(valueName ? valueName : L"");
  // A value of the other type is answered as not found, just as a missing value is.
  if (value == found->values.end() || value->second.type != TypeText) return RemovalNotFound;
  // As Windows stores it: two bytes per char and the terminator.
  if ((value->second.text.size() + 1) * 2 > maxBytes) return RemovalMoreData;
  out = value->second.text;
  return RemovalOk;
}

long MemoryRegistry::ReadNumber(RegistryRoot root, const wchar_t *key, const wchar_t *valueName,
  uint32_t &out)
{
  Key *found = Find(root, key, false);
  if (!found) return RemovalNotFound;
  auto value = found->values.find(valueName ? valueName : L"");
  if (value == found->values.end() || value->second.type != TypeNumber) return RemovalNotFound;
  out = value->second.number;
  return RemovalOk;
}

long MemoryRegistry::WriteText(RegistryRoot root, const wchar_t *key, const wchar_t *valueName,
  const wchar_t *text)
{
  Key *found = Find(root, key, true);
  if (!found) return RemovalBadKey;
  // This replaces any value of that name, whatever its type, and stores a null text as empty.
  found->values[valueName ? valueName : L""] = MemoryRegistryValue{TypeText, text ? text : L"", 0};
  Touch(*found);
  return RemovalOk;
}

long MemoryRegistry::WriteNumber(RegistryRoot root, const wchar_t *key, const wchar_t *valueName,
  uint32_t value)
{
  Key *found = Find(root, key, true);
  if (!found) return RemovalBadKey;
  found->values[valueName ? valueName : L""] = MemoryRegistryValue{TypeNumber, std::wstring(), value};
  Touch(*found);
  return RemovalOk;
}

long MemoryRegistry::DeleteValue(RegistryRoot root, const wchar_t *key, const wchar_t *valueName)
{
  Key *found = Find(root, key, false);
  if (!found) return RemovalNotFound;
  // The key is stamped only when a value was actually erased.
  if (found->values.erase(valueName ? valueName : L"") == 0) return RemovalNotFound;
  Touch(*found);
  return RemovalOk;
}
