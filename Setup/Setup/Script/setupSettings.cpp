// The script's settings (Q lines): a key and its value.
#include "Setup/Setup/Script/scriptCommands.hpp"
#include "Setup/Setup/State/setupGlobals.hpp"
#include "Setup/Setup/State/setupObject.hpp"

namespace
{
/// Fields a Q line needs: the command, the key and the value.
constexpr int SettingLineFields = 3;

/// The index of `value` among `words` (compared without regard to case), or -1.
int WordIndex(const CStringW &value, std::initializer_list<const wchar_t *> words)
{
  int index = 0;
  for (const wchar_t *word : words)
  {
    if (value.CompareNoCase(word) == 0) return index;
    ++index;
  }
  return -1;
}

/// A "no"/"yes" setting: `flag` := false/true; any other word leaves it.
void SetYesNo(bool &flag, const CStringW &value)
{
  int word = WordIndex(value, {L"no", L"yes"});
  if (word >= 0) flag = word == 1;
}

/// A setting whose value is one of `words`: `member` := the word's index; others leave it.
void SetChoice(int32_t &member, const CStringW &value, std::initializer_list<const wchar_t *> words)
{
  int word = WordIndex(value, words);
  if (word >= 0) member = word;
}
} // namespace

void ParseSettingLine(CSetupObject &setup, const ScriptLine &line)
{
  if (line.FieldCount() < SettingLineFields) return;
  const CStringW key = line.GetField(1);
  const CStringW value = line.JoinFields(2);
  auto is = [&key](const wchar_t *name) { return key.CompareNoCase(name) == 0; };

  if (is(L"directx")) SetChoice(setup._directXMode, value, {L"dialog", L"silent", L"no"});
  else if (is(L"gameexplorer")) setup._gameExplorerGdf = value;
  else if (is(L"geplaytask")) setup._gePlayTasks.push_back(value);
  else if (is(L"gesupporttask")) setup._geSupportTasks.push_back(value);
  else if (is(L"filetype")) setup._fileTypes.push_back(value);
  else if (is(L"filetypeex")) setup._fileTypesEx.push_back(value);
  else if (is(L"registry"))
  {
    RegistryEntry entry;
    if (entry.Parse(value)) setup._registryValues.push_back(entry);
  }
  else if (is(L"testVolumeLabel")) SetYesNo(GTestVolumeLabel, value);
  else if (is(L"openAL"))
  {
    int word = WordIndex(value, {L"no", L"silent"});
    if (word >= 0) setup._installOpenAL = word == 1;
  }
  else if (is(L"createVersionFile")) SetYesNo(setup._createVersionFile, value);
  else if (is(L"firewall")) setup._firewallApps.push_back(value);
  else if (is(L"harddest")) SetYesNo(setup._hardDest, value);
  else if (is(L"license")) SetYesNo(setup._showLicense, value);
  else if (is(L"welcome")) SetYesNo(setup._showWelcome, value);
  else if (is(L"showresultok")) SetYesNo(setup._showResultOk, value);
  else if (is(L"forceinstall")) SetChoice(setup._forceInstall, value, {L"no", L"yes", L"silent"});
  else if (is(L"langprefix"))
  {
    if (value.CompareNoCase(L"short") == 0) GLanguageSuffixTable = ShortLanguageSuffixes;
  }
  // These two look for the word anywhere in the value, in the letter case written.
  else if (is(L"info")) setup._showInfo = setup._showInfo || value.Find(L"yes") >= 0;
  else if (is(L"allusers")) setup._showAllUsers = setup._showAllUsers && value.Find(L"no") < 0;
  else if (is(L"runapp")) ParseRunAppSetting(setup, line);
  else if (is(L"version"))
  {
    setup._versionRequired = true;
    setup._requiredVersion = line.GetField(2);
    setup._versionMessage = line.GetField(3);
  }
}
