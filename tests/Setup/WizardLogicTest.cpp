// Tests of the wizard's decisions and texts: pages, buttons, the folder page's space text and
// checks, the DirectX and summary texts, the documents, the copy page's progress and pictures.
#include "Setup/Setup/Steps/wizardLogic.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "El/Stringtable/stringtable.hpp"
#include "El/Stringtable/stringtableLoad.hpp"
#include "Setup/Setup/State/setupGlobals.hpp"
#include "Setup/Setup/Steps/installFolderCheck.hpp"
#include "Setup/Setup/Formats/fileList.hpp"
#include "tests/Setup/fakeSetupPlatform.hpp"

namespace
{
// The string table the fixture writes and loads for each test; "%1" is replaced by a drive or a
// name, so "No drive %1." gives "No drive Z:.".
const char Table[] = "LANGUAGE,English\n"
                     "SETUP_WIZARD_DIR_SPACE_AVAILABLE,\"Free: %.1f GB, needed: %.2f GB\"\n"
                     "SETUP_STR_CANCEL_SETUP_VERIFY,Cancel?\n"
                     "SETUP_STR_PLEASE_SELECT_DIRECTORY,Select a folder.\n"
                     "SETUP_STR_INCORRECT_TARGET_DIRECTORY,Wrong folder.\n"
                     "SETUP_STR_NOT_ENOUGH_SPACE,No space.\n"
                     "SETUP_STR_FOLDER_NO_DRIVE,No drive %1.\n"
                     "SETUP_STR_FOLDER_SPACE_UNKNOWN,No free space of %1.\n"
                     "SETUP_STR_FOLDER_RESERVED,Device %1.\n"
                     "SETUP_STR_DIRECTX_NOT_FOUND,none\n"
                     "SETUP_STR_RESUME_DIRECOTRY,Folder:\n"
                     "SETUP_STR_RESUME_DIRECTX,DirectX:\n"
                     "SETUP_STR_RESUME_DIRECTX_VER,9.0c\n";

/// Disks by drive root: free bytes, or missing for a drive that cannot be queried; files that
/// exist by exact path.
class FakeWizardDisk : public IWizardDisk
{
public:
  // Free bytes by drive root; a root missing here makes both queries fail with the system-like
  // message below.
  std::map<std::wstring, uint64_t> drives;
  // A root not listed here counts as existing, so a drive may exist and still fail the free-space
  // query (Q: in the tests).
  std::vector<std::wstring> absentDrives; ///< roots of drives that do not exist
  // Compared by exact text, so a pattern matches only the same string and no wildcard is expanded.
  std::vector<std::wstring> files;
  std::vector<CStringW> queried; ///< roots asked about, both calls

  bool FreeBytesForUser(const CStringW &root, uint64_t &freeBytes, CStringW &error) override
  {
    queried.push_back(root);
    auto found = drives.find(root.Str());
    if (found == drives.end())
    {
      error = L"The device is not ready.";
      return false;
    }
    freeBytes = found->second;
    return true;
  }
  bool FreeBytesOfDrive(const CStringW &root, uint64_t &freeBytes) override
  {
    CStringW error;
    // Goes through FreeBytesForUser, so queried records the roots of both calls.
    return FreeBytesForUser(root, freeBytes, error);
  }
  bool DriveExists(const CStringW &root) override
  {
    return std::find(absentDrives.begin(), absentDrives.end(), root.Str()) == absentDrives.end();
  }
  bool Matches(const CStringW &pattern) override
  {
    return std::find(files.begin(), files.end(), pattern.Str()) != files.end();
  }
};

class WizardLogicTest : public testing::Test
{
protected:
  void SetUp() override
  {
    // The file is rewritten for every test; the language is set before the load.
    std::ofstream("wizard.csv", std::ios::binary | std::ios::trunc) << Table;
    GCurrentLanguage = "English";
    ASSERT_TRUE(LoadStringtable("global", "wizard.csv", 0.0f, true, nullptr));
    platform.tempFolder = L"";
  }
  void TearDown() override
  {
    // Clears the string tables and the language so that no test sees another's texts.
    ClearStringtables();
    GCurrentLanguage = RString();
  }

  FakeSetupPlatform platform;
  // setup is built from platform, so platform must be declared first: members are built in their
  // order of declaration.
  CSetupObject setup{platform};
  FakeWizardDisk disk;
};
} // namespace

TEST_F(WizardLogicTest, PagesFollowTheSettings)
{
  using K = WizardPageKind;
  struct
  {
    bool welcome, info, license, hardDest;
    int directX;
    std::vector<K> pages;
  } cases[] = {
    {true, false, false, false, 0, {K::AllUsers, K::Folder, K::DirectX, K::Copy}}, // the defaults
    {true, true, true, false, 0, {K::AllUsers, K::Info, K::Licence, K::Folder, K::DirectX, K::Copy}},
    {false, false, true, true, 1, {K::Licence, K::Copy}},
    {false, false, false, true, 2, {K::Copy}},
    {true, true, false, true, 0, {K::AllUsers, K::Info, K::DirectX, K::Copy}},
  };
  // Welcome adds the AllUsers page, while info and licence add their own pages in that order;
  // hardDest drops Folder, any directX mode other than 0 drops DirectX, and Copy is always last.
  for (const auto &c : cases)
  {
    setup._showWelcome = c.welcome;
    setup._showInfo = c.info;
    setup._showLicense = c.license;
    setup._hardDest = c.hardDest;
    setup._directXMode = c.directX;
    EXPECT_EQ(c.pages, SelectWizardPages(setup)) << c.welcome << c.info << c.license << c.hardDest << c.directX;
  }
}

TEST_F(WizardLogicTest, ButtonsOfEachPage)
{
  const unsigned B = WizardButtonBack, N = WizardButtonNext;
  struct
  {
    int count, active;
    bool notAccepted;
    int licenceIndex;
    unsigned flags;
  } cases[] = {
    {4, 0, false, -1, N},         // first page: no Back
    {4, 1, false, -1, B | N},
    {4, 3, false, -1, 0},         // the copy page: nothing
    {1, 0, false, -1, 0},         // the copy page alone
    {5, 1, true, 1, B},           // licence not accepted
    {5, 0, true, 0, 0},           // licence first and not accepted
    {5, 2, true, 1, B | N},       // another page than the licence
    {5, 1, false, 1, B | N},      // licence accepted
  };
  // Back is absent on the first page and Next on the last, and the copy page as the last page has
  // neither; an unaccepted licence drops Next only while the licence page is the active one.
  for (const auto &c : cases)
    EXPECT_EQ(c.flags, WizardButtonFlags(c.count, c.active, c.notAccepted, c.licenceIndex))
      << c.count << " pages, active " << c.active;
}

TEST_F(WizardLogicTest, LicenceChoiceSetsAndClearsNotAccepted)
{
  setup._licenceNotAccepted = true;
  // Radio index 0 is agreement; 1 and -1 (nothing checked) both set the flag and leave only Back.
  EXPECT_EQ(WizardButtonBack | WizardButtonNext, LicenceAgreementChanged(setup, 0));
  EXPECT_FALSE(setup._licenceNotAccepted) << "agreeing clears the flag, so Back and Next keep Next";
  EXPECT_EQ(3u, WizardButtonFlags(4, 1, setup._licenceNotAccepted, 1));
  EXPECT_EQ(WizardButtonBack, LicenceAgreementChanged(setup, 1));
  EXPECT_TRUE(setup._licenceNotAccepted);
  EXPECT_EQ(WizardButtonBack, LicenceAgreementChanged(setup, -1)) << "no radio checked is no agreement";
}

TEST_F(WizardLogicTest, ConfirmCancelAsksYesNoWithNoAsDefault)
{
  // Answers are consumed in order, one per box: No gives false and Yes gives true.
  platform.answers = {IdNo, IdYes};
  EXPECT_FALSE(ConfirmCancel(setup));
  EXPECT_TRUE(ConfirmCancel(setup));
  ASSERT_EQ(2u, platform.boxes.size());
  EXPECT_EQ(L"Cancel?", platform.boxes[0].text);
  EXPECT_EQ(0x124u, platform.boxes[0].type);
}

TEST_F(WizardLogicTest, SpaceTextFillsOnlyFloatingPointConversions)
{
  struct { const char *format; const wchar_t *text; } cases[] = {
    {"Free %.2f GB of %.2f GB", L"Free 1.50 GB of 0.25 GB"},
    {"%+6.1f|%-6.1f|", L"  +1.5|0.2   |"},
    {"%e %G", L"1.500000e+00 0.25"},
    {"100%% %.1f", L"100% 1.5"},
    {"%s and %n stay", L"%s and %n stay"},                 // never a format
    {"%.1f %.1f %.1f", L"1.5 0.2 %.1f"},                  // a third conversion has no number
    {"%d %x %.1f", L"%d %x 1.5"},
    {"%123f %.123f %.1f", L"%123f %.123f 1.5"},           // widths past two digits stay
    {"%", L"%"},
    {"", L""},
    {"caf\xC3\xA9 %.0f", L"caf\u00E9 2"},
  };
  // The first conversion takes 1.5 and the second 0.25, so "%.1f" of 0.25 prints "0.2"; "%%"
  // becomes "%", UTF-8 is decoded to wide chars, and any other conversion is copied unchanged.
  for (const auto &c : cases) EXPECT_EQ(c.text, FormatSpaceText(c.format, 1.5f, 0.25f)) << c.format;
  std::string longText(3000, 'x');
  // The output is cut to 1023 chars, however long the format is.
  EXPECT_EQ(1023, FormatSpaceText(longText.c_str(), 0, 0).GetLength());
}

TEST_F(WizardLogicTest, FolderSpaceTextInGibibytes)
{
  // The requirement is the total size times 1.1 plus 10 MiB (10485760 bytes).
  EXPECT_DOUBLE_EQ(1.1 * 1000 + 10485760, RequiredBytes(1000));
  EXPECT_EQ(L"D:\\", DriveRootOf(L"D:\\Games\\Game"));
  EXPECT_EQ(L"D:", DriveRootOf(L"D:"));
  EXPECT_EQ(L"\\", DriveRootOf(L"\\Games"));

  disk.drives[L"D:\\"] = 3ull << 29; // 1.5 GiB
  // 966367641 x 1.1 + 10485760 is about 1073490165 bytes, about 0.9998 GiB, which "%.2f" prints as
  // 1.00.
  setup._totalSize = 966367641;      // x 1.1 + 10 MiB = 1.0 GiB
  EXPECT_EQ(L"Free: 1.5 GB, needed: 1.00 GB", FolderSpaceText(setup, disk, L"D:\\Games\\Game"));
  EXPECT_EQ(L"The device is not ready.", FolderSpaceText(setup, disk, L"Q:\\Games")) << "the system's message";
  // The query was made with the root taken from the folder, not with the folder itself.
  EXPECT_EQ(L"Q:\\", disk.queried.back());
}

TEST_F(WizardLogicTest, InstallFolderChecks)
{
  // Needs 1100 + 10485760 bytes: C: has enough and E: has too little.
  setup._totalSize = 1000;
  disk.drives[L"C:\\"] = 20000000;
  disk.drives[L"E:\\"] = 1000; // too little
  // A target file is looked up as the folder, a forward slash and the file name.
  disk.files = {L"C:\\Game/game.exe"};
  struct
  {
    const wchar_t *folder, *targetFile;
    bool required;
    std::vector<int> answers;
    bool accepted;
    std::vector<std::pair<const wchar_t *, unsigned>> boxes;
  } cases[] = {
    {L"", L"", false, {}, false, {{L"Select a folder.", 0x30}}},
    {L"C:\\Game", L"", false, {}, true, {}},
    {L"C:\\Game", L"game.exe", true, {}, true, {}},
    {L"C:\\Other", L"game.exe", true, {}, false, {{L"Wrong folder.", 0x30}}},
    {L"C:\\Other", L"game.exe", false, {IdNo}, false, {{L"Wrong folder.", 0x34}}},
    {L"C:\\Other", L"game.exe", false, {IdYes}, true, {{L"Wrong folder.", 0x34}}},
    {L"E:\\Game", L"", false, {}, false, {{L"No space.", 0x30}}},
    {L"Q:\\Game", L"", false, {}, false, {{L"No free space of Q:.", 0x30}}}, // cannot be queried: says so
    {L"Z:\\Game", L"", false, {}, false, {{L"No drive Z:.", 0x30}}},
    {L"C:\\Games\\CON\\Game", L"", false, {}, false, {{L"Device CON.", 0x30}}},
    {L"Z:\\Games\\CON", L"", false, {}, false, {{L"Device CON.", 0x30}}}, // the text before the drive
  };
  disk.absentDrives = {L"Z:\\"};
  for (const auto &c : cases)
  {
    platform.boxes.clear();
    platform.answers.assign(c.answers.begin(), c.answers.end());
    // Set before each case, so an accepted case proves that the folder was replaced, with a
    // backslash appended.
    setup._installFolder = L"X:\\before\\";
    setup._targetFile = c.targetFile;
    setup._targetFileRequired = c.required;
    // A required target file that is missing refuses with a plain box; a target file that is not
    // required instead asks, and only Yes accepts. The two last cases show that a device name is
    // reported before the drive's existence is checked.
    EXPECT_EQ(c.accepted, AcceptInstallFolder(setup, disk, c.folder)) << c.folder << " " << c.targetFile;
    // The boxes that ask and the plain ones are told apart by their type.
    ASSERT_EQ(c.boxes.size(), platform.boxes.size()) << c.folder;
    for (size_t i = 0; i < c.boxes.size(); ++i)
    {
      EXPECT_EQ(c.boxes[i].first, platform.boxes[i].text);
      EXPECT_EQ(c.boxes[i].second, platform.boxes[i].type);
    }
    if (c.accepted) { EXPECT_EQ(CStringW(c.folder) + L"\\", setup._installFolder); }
  }
}

TEST_F(WizardLogicTest, InstallFolderTextsWindowsAndTheCopyCannotTake)
{
  // The longest file below the folder here: 30 chars, so the folder may have 229.
  const CStringW longest = L"C:\\" + CStringW(L'g', 226);
  struct
  {
    const wchar_t *name;
    CStringW folder;
    FolderRefusal refusal;
    CStringW detail;
  } cases[] = {
    {L"a plain folder", L"C:\\Games\\Sample Game", FolderRefusal::None, L""},
    {L"a trailing separator", L"C:\\Games\\Sample Game\\", FolderRefusal::None, L""},
    {L"forward slashes", L"D:/Games/Game", FolderRefusal::None, L""},
    {L"a drive root", L"E:\\", FolderRefusal::None, L""},
    {L"a dot inside a name", L"C:\\Games\\v1.2 game", FolderRefusal::None, L""},
    {L"a name that only begins like a device", L"C:\\Console\\COM10\\LPT", FolderRefusal::None, L""},
    {L"names near a device's", L"C:\\COMx\\CON1\\xNUL\\LPT\u2074\\ CON", FolderRefusal::None, L""},
    {L"nothing", L"", FolderRefusal::Empty, L""},
    {L"a network path", L"\\\\server\\games", FolderRefusal::Network, L"\\\\server\\games"},
    {L"a network path in the device space", L"\\\\?\\UNC\\server\\games", FolderRefusal::Network,
      L"\\\\?\\UNC\\server\\games"},
    {L"a server whose name begins with a dot", L"\\\\.server\\games", FolderRefusal::Network, L"\\\\.server\\games"},
    {L"a drive's folder in the device space", L"\\\\?\\C:\\Games\\X", FolderRefusal::DevicePath,
      L"\\\\?\\C:\\Games\\X"},
    {L"a drive through the device namespace", L"\\\\.\\C:\\Games", FolderRefusal::DevicePath, L"\\\\.\\C:\\Games"},
    {L"the device space with forward slashes", L"//?/C:/Games", FolderRefusal::DevicePath, L"//?/C:/Games"},
    {L"a relative path", L"Games\\Game", FolderRefusal::NotAbsolute, L"Games\\Game"},
    {L"a path from the drive's current folder", L"C:Games", FolderRefusal::NotAbsolute, L"C:Games"},
    {L"a path from the current drive's root", L"\\Games", FolderRefusal::NotAbsolute, L"\\Games"},
    {L"a drive alone", L"C:", FolderRefusal::NotAbsolute, L"C:"},
    {L"a device as the whole text", L"CON", FolderRefusal::NotAbsolute, L"CON"},
    {L"a bar", L"C:\\Games\\A|B", FolderRefusal::BadChar, L"|"},
    {L"a colon after the drive", L"C:\\Games:x", FolderRefusal::BadChar, L":"},
    {L"a question mark", L"C:\\Games\\?", FolderRefusal::BadChar, L"?"},
    {L"a control char", CStringW(L"C:\\Ga\tmes"), FolderRefusal::BadChar, L"?"},
    {L"a parent folder", L"C:\\Games\\..\\X", FolderRefusal::DotName, L".."},
    {L"the folder itself", L"C:\\Games\\.\\X", FolderRefusal::DotName, L"."},
    {L"a parent folder last", L"C:\\Games\\..\\", FolderRefusal::DotName, L".."},
    {L"three dots", L"C:\\Games\\...\\X", FolderRefusal::TrailingBlank, L"..."},
    {L"a trailing space", L"C:\\Games\\Sample Game ", FolderRefusal::TrailingBlank, L"Sample Game "},
    {L"a trailing dot inside", L"C:\\Games.\\Game", FolderRefusal::TrailingBlank, L"Games."},
    {L"a device and a trailing space", L"C:\\Games\\COM1 ", FolderRefusal::TrailingBlank, L"COM1 "},
    {L"a device in the middle", L"C:\\Games\\CON\\Game", FolderRefusal::ReservedName, L"CON"},
    {L"a device with an extension, any case", L"C:\\nul.txt", FolderRefusal::ReservedName, L"nul.txt"},
    {L"a device, blanks, then an extension", L"C:\\Games\\CON .txt", FolderRefusal::ReservedName, L"CON .txt"},
    {L"a console device with blanks", L"C:\\conin$  .log", FolderRefusal::ReservedName, L"conin$  .log"},
    {L"a numbered port", L"C:\\Games\\lpt9", FolderRefusal::ReservedName, L"lpt9"},
    {L"port 0 of COM", L"C:\\Games\\COM0", FolderRefusal::ReservedName, L"COM0"},
    {L"port 0 of LPT", L"C:\\Games\\lpt0.dat", FolderRefusal::ReservedName, L"lpt0.dat"},
    {L"a superscript one", L"C:\\Games\\COM\u00b9", FolderRefusal::ReservedName, L"COM\u00b9"},
    {L"a superscript two with an extension", L"C:\\Games\\Com\u00b2.txt", FolderRefusal::ReservedName, L"Com\u00b2.txt"},
    {L"a superscript three", L"C:\\Games\\COM\u00b3", FolderRefusal::ReservedName, L"COM\u00b3"},
    {L"a superscript one of LPT", L"C:\\LPT\u00b9\\Game", FolderRefusal::ReservedName, L"LPT\u00b9"},
    {L"a superscript two of LPT", L"C:\\Games\\lpt\u00b2", FolderRefusal::ReservedName, L"lpt\u00b2"},
    {L"a superscript three of LPT with blanks", L"C:\\Games\\LPT\u00b3 .x", FolderRefusal::ReservedName, L"LPT\u00b3 .x"},
    {L"the longest folder allowed", longest, FolderRefusal::None, L""},
    {L"one char past it", longest + L"g", FolderRefusal::TooLong, L"229"},
    {L"300 chars", L"C:\\" + CStringW(L'x', 297), FolderRefusal::TooLong, L"229"},
  };
  for (const auto &c : cases)
  {
    // With PathsBelow{30, 10} the limit is min(259 - 30, 247 - 10) = 229, so longest (3 + 226
    // chars) passes and one more char is refused with the limit as detail.
    FolderCheck check = CheckFolderText(c.folder, PathsBelow{30, 10});
    EXPECT_EQ(static_cast<int>(c.refusal), static_cast<int>(check.refusal)) << c.name;
    // Checks run in order: emptiness, then network and device space, then absoluteness (so "CON"
    // alone is NotAbsolute), bad chars, dot names and trailing blanks, where "COM1 " and "..."
    // stop, and only then device names. Device names match in any case, with COM0, LPT0 and the
    // superscripts one to three, but not superscript four.
    EXPECT_EQ(c.detail, check.detail) << c.name;
  }
}

TEST_F(WizardLogicTest, InstallFolderLengthWithinThePathAndTheFolderLimits)
{
  // Windows makes a folder of at most 247 chars without "\\?\" (Wine makes longer ones), and
  // a path of at most 259: the folder text plus the longest of each below it must fit.
  struct
  {
    const wchar_t *name;
    PathsBelow below;
    int length; // of the folder text, "C:\\" included
    FolderRefusal refusal;
    const wchar_t *detail;
  } cases[] = {
    {L"nothing below: the folder limit", {0, 0}, 247, FolderRefusal::None, L""},
    {L"nothing below: one past it", {0, 0}, 248, FolderRefusal::TooLong, L"247"},
    {L"a short file in the folder: the folder limit", {7, 0}, 247, FolderRefusal::None, L""},
    {L"a short file in the folder: within the file limit, one past the folder's", {7, 0}, 248, FolderRefusal::TooLong, L"247"},
    {L"a short file in the folder: the file limit, past the folder's", {7, 0}, 252, FolderRefusal::TooLong, L"247"},
    {L"a subfolder binds", {40, 30}, 217, FolderRefusal::None, L""},
    {L"a subfolder binds: one past", {40, 30}, 218, FolderRefusal::TooLong, L"217"},
    {L"a long file name binds", {100, 10}, 159, FolderRefusal::None, L""},
    {L"a long file name binds: one past", {100, 10}, 160, FolderRefusal::TooLong, L"159"},
    {L"no room for the folders at all", {20, 250}, 4, FolderRefusal::TooLong, L"0"},
    {L"no room for the files at all", {300, 0}, 4, FolderRefusal::TooLong, L"0"},
  };
  for (const auto &c : cases)
  {
    // Builds the folder to the exact length: "C:\\" plus length - 3 letters.
    CStringW folder = L"C:\\" + CStringW(L'f', c.length - 3);
    ASSERT_EQ(c.length, folder.GetLength());
    FolderCheck check = CheckFolderText(folder, c.below);
    // The limit is min(259 - file, 247 - folder), with a floor of 0: {40, 30} gives min(219, 217)
    // = 217, and {20, 250} gives 0.
    EXPECT_EQ(static_cast<int>(c.refusal), static_cast<int>(check.refusal)) << c.name;
    EXPECT_EQ(CStringW(c.detail), check.detail) << c.name;
    // A trailing separator is not part of the folder's path.
    EXPECT_EQ(static_cast<int>(c.refusal), static_cast<int>(CheckFolderText(folder + L"\\", c.below).refusal)) << c.name;
  }
}

TEST_F(WizardLogicTest, TheLongestPathBelowTheFolderCountsFilesFolderItemsAndLogs)
{
  // Appends one file or folder item; a non-empty base puts the item outside the install folder.
  auto add = [this](const wchar_t *source, const wchar_t *destination, bool folder, const wchar_t *base) {
    auto item = std::make_unique<CSetupFileItem>();
    item->_source = source;
    item->_destination = destination;
    item->_isFolder = folder;
    item->_baseFolder = base;
    setup._fileItems.Add(std::move(item));
  };
  auto longest = [this] {
    PathsBelow below = LongestPathsBelowInstallFolder(setup);
    return std::make_pair(below.file, below.folder);
  };
  EXPECT_EQ(std::make_pair(0, 0), longest());
  add(L"game.exe", L"bin\\game.exe", false, L"");
  // "\\bin\\game.exe" is 13 chars and its folder "\\bin" is 4.
  EXPECT_EQ(std::make_pair(13, 4), longest()) << "\\bin\\game.exe: its temporary name takes the long form; in \\bin";
  add(L"save.txt", L"a much longer name below another base\\x.txt", false, L"D:\\Docs");
  EXPECT_EQ(std::make_pair(13, 4), longest()) << "another base folder is not the install folder's";
  setup._logs.Add(std::make_unique<CSetupLogFileItem>(CStringWArray(), L"UnInstall.log", L"UnInstall.exe", L"Game",
    L"Game", false));
  setup._logs.Add(std::make_unique<CSetupLogFileItem>(CStringWArray(), L"Uninstall of the game.log", L"x.exe", L"Game",
    L"Game", false));
  // "\\Uninstall of the game.log.new" is 1 + 25 + 4 = 30 chars; the logs leave the folder length
  // at 4.
  EXPECT_EQ(std::make_pair(30, 4), longest()) << "\\Uninstall of the game.log.new while it is written again";
  // A folder item's files come from the file list.
  AutoArray<FileListEntry> list;
  FileListEntry entry;
  entry.name = "data\\maps\\the longest map name.map.gz";
  list.Append(entry);
  entry.name = "database\\not in the folder but very long indeed.bin";
  list.Append(entry);
  std::string bytes = WriteFileList(list);
  platform.resources["SETUP_FILE_LIST"] = bytes;
  add(L"data", L"gamedata", true, L"");
  // Only list names under the item's source folder count, renamed under its destination:
  // "database\\..." only shares a prefix with "data". The expected file length drops the ".gz"
  // ending.
  EXPECT_EQ(std::make_pair(static_cast<int>(std::wstring(L"\\gamedata\\maps\\the longest map name.map").size()),
              static_cast<int>(std::wstring(L"\\gamedata\\maps").size())),
    longest());
  // A folder item whose files the list does not name: its own folder still counts.
  add(L"on the disc", L"a folder item of unknown files", true, L"");
  EXPECT_EQ(std::make_pair(static_cast<int>(std::wstring(L"\\gamedata\\maps\\the longest map name.map").size()),
              static_cast<int>(std::wstring(L"\\a folder item of unknown files").size())),
    longest());
  // A deeper folder whose file is short: the two longest need not be of one file.
  add(L"a", L"\\a deeper folder\\far below it all\\a", false, L"");
  // The longest file and the longest folder are kept apart, and a destination's leading backslash
  // is not doubled.
  EXPECT_EQ(std::make_pair(static_cast<int>(std::wstring(L"\\gamedata\\maps\\the longest map name.map").size()),
              static_cast<int>(std::wstring(L"\\a deeper folder\\far below it all").size())),
    longest());
}

TEST_F(WizardLogicTest, DirectXVersionText)
{
  struct { uint32_t version, revision; const wchar_t *text; } cases[] = {
    {0, 0, L"none"},
    {0x00030002, 0, L"3"},
    {0x00040009, 0x0000000C, L"9.0"},
    {0x00040007, 0x00020001, L"7.2"},
    {0x00090001, 0x00020003, L"9.1.2.3"},
    {0, 5, L"3"}, // a revision alone is a version
  };
  // With no version and no revision the text comes from the table ("none").
  for (const auto &c : cases) EXPECT_EQ(c.text, DirectXVersionText(c.version, c.revision)) << c.version;
}

TEST_F(WizardLogicTest, SummaryText)
{
  setup._installFolder = L"C:\\Games\\Game\\";
  setup._installDirectX = 0;
  // The trailing backslash is dropped and the folder is indented by seven spaces; the DirectX
  // block follows only when _installDirectX is set, after a line of one space.
  EXPECT_EQ(L"Folder:\r\n       C:\\Games\\Game\r\n", WizardSummaryText(setup));
  setup._installDirectX = 1;
  EXPECT_EQ(L"Folder:\r\n       C:\\Games\\Game\r\n \r\nDirectX:\r\n       9.0c\r\n", WizardSummaryText(setup));
}

TEST_F(WizardLogicTest, DocumentsOfTheLanguageFirst)
{
  platform.resources["data\\info"] = "plain\ninfo";
  // A language variant is preferred when present, and plain line feeds become CRLF while existing
  // CRLF pairs stay single.
  EXPECT_EQ(L"plain\r\ninfo", InfoPageText(setup)) << "no language variant: the plain one, lines for an edit";
  platform.resources["data\\info#English"] = "English info";
  EXPECT_EQ(L"English info", InfoPageText(setup));

  EXPECT_EQ(L"", LicencePageText(setup));
  platform.resources["data\\license"] = "plain";
  EXPECT_EQ(L"plain", LicencePageText(setup));
  platform.resources["data\\license#English"] = "hash";
  EXPECT_EQ(L"hash", LicencePageText(setup));
  // For the licence a ".English" resource beats "#English", which beats the plain one; with none
  // of them the text is empty, and the bytes are decoded as UTF-8.
  platform.resources["data\\license.English"] = "dot \xC3\xA9\r\nUS$100";
  EXPECT_EQ(L"dot \u00E9\r\nUS$100", LicencePageText(setup));
}

TEST_F(WizardLogicTest, ProgressAndSlideShow)
{
  struct { int64_t copied, total; int percent; } cases[] = {
    {0, 1000, 0}, {999, 1000, 99}, {1000, 1000, 100}, {5000, 1000, 100}, {10, 0, 0}, {-5, 100, 0},
  };
  // The percent is floored (999/1000 gives 99) and held within 0 to 100; a total of zero gives 0.
  for (const auto &c : cases) EXPECT_EQ(c.percent, CopyProgressPercent(c.copied, c.total)) << c.copied << "/" << c.total;

  for (int64_t threshold : {0, 100, 100, 500})
  {
    auto picture = std::make_unique<CPictureItem>();
    picture->_threshold = threshold;
    setup._pictures.Add(std::move(picture));
  }
  int next = 0;
  // Each call returns at most the next picture whose threshold the progress has reached, moving
  // next on by one; a picture still above the progress gives nullptr without moving on.
  EXPECT_EQ(setup._pictures[0], NextSlidePicture(setup, next, 0));
  EXPECT_EQ(nullptr, NextSlidePicture(setup, next, 99));
  EXPECT_EQ(setup._pictures[1], NextSlidePicture(setup, next, 300)) << "one picture per call";
  EXPECT_EQ(setup._pictures[2], NextSlidePicture(setup, next, 300));
  EXPECT_EQ(nullptr, NextSlidePicture(setup, next, 300));
  EXPECT_EQ(setup._pictures[3], NextSlidePicture(setup, next, 500));
  EXPECT_EQ(nullptr, NextSlidePicture(setup, next, 10000));
  EXPECT_EQ(4, next);
}

TEST_F(WizardLogicTest, CopySliceRunsStepsUntilTheResultStep)
{
  // Mode 2 and no OpenAL keep the slice to the copy steps; the setup folder must exist for the
  // steps that write there.
  setup._directXMode = 2;
  setup._installOpenAL = false;
  setup._setupFolder = L"wizard_slice\\";
  std::filesystem::create_directories("wizard_slice");
  setup._step = StepCopyBegin;
  EXPECT_FALSE(RunCopySlice(setup, 0)) << "a slice that has run out still runs one step";
  EXPECT_EQ(StepCopy, setup._step);
  // The page is shown the state before every step that works (a box it shows holds the slice).
  std::vector<int> shownAt;
  // The callback runs before each step, so shownAt holds the states the page saw, from StepCopy to
  // StepWriteLogs.
  EXPECT_TRUE(RunCopySlice(setup, 10000, [&] { shownAt.push_back(setup._step); }))
    << "nothing to copy: the steps run on to the result step";
  EXPECT_EQ(StepResult, setup._step) << "the result step is left to the step machine after the wizard";
  EXPECT_EQ(ResultOK, setup._result);
  ASSERT_LE(2u, shownAt.size());
  EXPECT_EQ(StepCopy, shownAt[0]);
  EXPECT_EQ(StepCopyEnd, shownAt[1]);
  EXPECT_EQ(StepWriteLogs, shownAt.back());
}
