// Install variables in the texts of registry values.
#include "Setup/Setup/Script/installVariables.hpp"

#include <cstring>
#include <string>

#include "Es/Strings/asciiNoCase.hpp"
#include "Es/Strings/pathSeparator.hpp"
#include "Setup/Setup/State/setupObject.hpp"
#include "Setup/Common/textConvert.hpp"

namespace
{
/// Most bytes of a registry value read for a variable.
constexpr int RegistryVariableBytes = 2048;

bool IsNamed(const std::string &name, const char *word)
{
  // The length check makes the match whole-word, so "hk" never matches "hklm".
  return name.size() == std::strlen(word) && AsciiEqualsNoCase(name.c_str(), word);
}

/// Splits `text` at its first ':'; false when it has none.
bool SplitNarrow(const std::string &text, std::string &head, std::string &tail)
{
  // Splits only at the first ':'. For "hklm:Software\X:Path" the two splits give root "hklm", key
  // "Software\X" and value name "Path", so the key cannot hold a ':' but the value name can.
  size_t colon = text.find(':');
  if (colon == std::string::npos) return false;
  head = text.substr(0, colon);
  tail = text.substr(colon + 1);
  return true;
}
} // namespace

RString GetInstallFolderUtf8(const CSetupObject &setup) { return WideToUtf8(setup._installFolder); }

RString ReadRegistryVariable(const RString &text, ISetupPlatform &platform)
{
  std::string rootName, rest, key, valueName;
  if (!SplitNarrow(text.Data(), rootName, rest)) return RString();
  RegistryRoot root;
  // Any other root name gives a null result.
  if (IsNamed(rootName, "hklm")) root = HkeyLocalMachine;
  else if (IsNamed(rootName, "hkcu")) root = HkeyCurrentUser;
  else if (IsNamed(rootName, "hkcr")) root = HkeyClassesRoot;
  else return RString();
  if (!SplitNarrow(rest, key, valueName)) return RString();
  CStringW value;
  if (!platform.ReadRegistryText(root, Utf8ToWide(key.c_str()), Utf8ToWide(valueName.c_str()), RegistryVariableBytes, value))
    return RString();
  return WideToUtf8(value);
}

RString ResolveVariable(const char *&position, CSetupObject &setup)
{
  // No '(' leaves position unchanged, so ExpandVariables copies the char after the '%' as it is.
  if (*position != '(') return RString();
  const char *close = std::strchr(position, ')');
  if (!close)
  {
    // A missing ')' moves position to the terminating NUL, so the rest of the text is dropped.
    position += std::strlen(position);
    return RString();
  }
  std::string name(position + 1, close);
  position = close + 1;
  if (IsNamed(name, "INSTALL_PATH"))
  {
    std::string folder = GetInstallFolderUtf8(setup).Data();
    // Only one trailing separator is removed: "C:\Games\" gives "C:\Games".
    if (!folder.empty() && IsPathSeparator(folder.back())) folder.pop_back();
    return RString(folder.c_str());
  }
  constexpr char prefix[] = "REG:";
  // sizeof(prefix) - 1 is 4, which skips "REG:".
  if (AsciiStartsWithNoCase(name.c_str(), prefix))
    return ReadRegistryVariable(RString(name.c_str() + sizeof(prefix) - 1), setup._platform);
  return RString();
}

RString ExpandVariables(const RString &text, CSetupObject &setup)
{
  std::string result;
  const char *position = text.Data();
  while (const char *percent = std::strchr(position, '%'))
  {
    result.append(position, percent);
    // "%%" gives one '%'. A '%' at the end of the text reaches ResolveVariable with position at
    // the NUL and adds nothing.
    if (percent[1] == '%')
    {
      result += '%';
      position = percent + 2;
      continue;
    }
    position = percent + 1;
    result += ResolveVariable(position, setup).Data();
  }
  // Appends the text after the last reference.
  result += position;
  return RString(result.c_str());
}
