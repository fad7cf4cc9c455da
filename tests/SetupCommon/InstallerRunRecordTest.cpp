// Tests of the temporary installer folders that killed runs leave: only a run of the games the
// caller holds loses them, and only what its record names.
#include "Setup/Common/installerRunRecord.hpp"

#include <gtest/gtest.h>

#include "Setup/Common/textConvert.hpp"
#include "tests/SetupCommon/removalTestSupport.hpp"

using namespace removaltest;

namespace
{
/// Writes the record `lines` (kind, text) into the run folder `folder`, made first.
void WriteRecord(const std::wstring &folder, const std::vector<std::pair<wchar_t, std::wstring>> &lines,
  const std::string &tail = "")
{
  MakeFolder(folder);
  std::string bytes;
  for (const auto &line : lines) AppendRunRecordLine(bytes, line.first, line.second.c_str());
  WriteFile(Join(folder, InstallerRunRecordName), bytes + tail);
}
} // namespace

TEST(InstallerRunRecordTest, RunFolderNames)
{
  EXPECT_TRUE(IsInstallerRunFolderName(L"Sample Game - Installer 0123ABCD"));
  EXPECT_TRUE(IsInstallerRunFolderName(L"Other - installer 0123ABCD")) << "Windows folds the name's case";
  for (const wchar_t *name : {L"Sample Game - Installer", L"Sample Game - Installer 0123abcd",
         L"Sample Game - Installer 0123ABC", L"Sample Game - Installer 0123ABCDE", L"Sample Game - Installer_0123ABCD",
         L"Installer 0123ABCD"})
    EXPECT_FALSE(IsInstallerRunFolderName(name)) << WideToUtf8(name).Data();
}

TEST(InstallerRunRecordTest, OnlyARunOfHeldGamesGoesAndOnlyWhatItsRecordNames)
{
  ScratchFolder temp{L"runs"};
  auto run = [&](const wchar_t *digits) { return temp / (std::wstring(L"Game - Installer ") + digits); };
  // A killed run of the held game that wrote a file and a picture below a folder of its own; the
  // player's notes beside them, and a folder the player made.
  const std::wstring killed = run(L"0000000A");
  WriteRecord(killed, {{RunRecordFile, L"setup.crc"}, {RunRecordFile, L"data\\intro.bmp"}, {RunRecordGame, L"Game"}});
  MakeFolder(Join(killed, L"data"));
  WriteFile(Join(killed, L"setup.crc"));
  WriteFile(Join(killed, L"data\\intro.bmp"));
  WriteFile(Join(killed, L"notes.txt"), "my notes");
  MakeFolder(Join(killed, L"mine"));
  // The same with nothing of the player's: the folder goes whole. The game's name in another case.
  const std::wstring whole = run(L"0000000B");
  WriteRecord(whole, {{RunRecordGame, L"GAME"}, {RunRecordFile, L"setup.crc"}});
  WriteFile(Join(whole, L"setup.crc"));
  // A run of another game, one that also held another game's lock, one that never held a lock
  // (it died before, or is still starting), one without a record, and the caller's own.
  const std::wstring other = run(L"0000000C"), both = run(L"0000000D"), unlocked = run(L"0000000E"),
                     bare = run(L"0000000F"), own = run(L"00000010");
  WriteRecord(other, {{RunRecordGame, L"Other"}, {RunRecordFile, L"setup.crc"}});
  WriteRecord(both, {{RunRecordGame, L"Game"}, {RunRecordGame, L"Other"}, {RunRecordFile, L"setup.crc"}});
  WriteRecord(unlocked, {{RunRecordFile, L"setup.crc"}});
  MakeFolder(bare);
  WriteRecord(own, {{RunRecordGame, L"Game"}, {RunRecordFile, L"setup.crc"}});
  for (const std::wstring &folder : {other, both, unlocked, bare, own}) WriteFile(Join(folder, L"setup.crc"));
  // Lines that lead out of the folder, or were cut short by a kill, take nothing.
  const std::wstring escaping = run(L"00000011");
  WriteRecord(escaping, {{RunRecordGame, L"Game"}, {RunRecordFile, L"..\\outside.txt"}, {RunRecordFile, temp / L"abs.txt"},
    {RunRecordFile, L"sub\\..\\..\\outside.txt"}}, "F:kept.tx");
  for (const std::wstring &file : {temp / L"outside.txt", temp / L"abs.txt", Join(escaping, L"kept.tx")}) WriteFile(file);
  // Not a run's folder, though named alike.
  const std::wstring alike = temp / L"Game - Installer";
  WriteRecord(alike, {{RunRecordGame, L"Game"}, {RunRecordFile, L"setup.crc"}});
  WriteFile(Join(alike, L"setup.crc"));

  std::vector<CStringW> asked;
  RemoveKilledInstallerRuns(DefaultRemovalPlatform(), CStringW((temp.Path() + L"\\").c_str()), L"Game - Installer 00000010",
    [](const CStringW &path, std::string &bytes) {
      std::ifstream in(Local(path.Str()), std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      return static_cast<bool>(in) || in.eof();
    },
    [&](const CStringW &key) {
      asked.push_back(key);
      return key.CompareNoCase(L"Game") == 0;
    });

  for (const wchar_t *gone : {L"setup.crc", L"data", InstallerRunRecordName}) EXPECT_FALSE(Exists(Join(killed, gone)));
  EXPECT_TRUE(Exists(Join(killed, L"notes.txt"))) << "the player's file stays, and with it the folder";
  EXPECT_TRUE(Exists(Join(killed, L"mine")));
  EXPECT_FALSE(Exists(whole));
  for (const std::wstring &folder : {other, both, unlocked, own, alike}) EXPECT_TRUE(Exists(Join(folder, L"setup.crc")));
  EXPECT_TRUE(Exists(bare));
  for (const std::wstring &file : {temp / L"outside.txt", temp / L"abs.txt", Join(escaping, L"kept.tx")})
    EXPECT_TRUE(Exists(file)) << WideToUtf8(file.c_str()).Data();
  EXPECT_FALSE(Exists(Join(escaping, InstallerRunRecordName)));
  EXPECT_TRUE(std::find(asked.begin(), asked.end(), CStringW(L"Other")) != asked.end());
}
