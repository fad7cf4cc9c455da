// Tests of the script's item lines: files, folders, shortcuts, run-after programs, pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/Setup/scriptTestSupport.hpp"
#include "tests/Setup/setupFileItemTestSupport.hpp"

namespace
{
class SetupFileItemTest : public ScriptFixture
{
protected:
  void SetUp() override
  {
    ScratchFolder("items");
    // The FPC line's programs folder expands from this variable, giving C:\Program Files\Game as
    // its base folder.
    platform.environment[L"PROGRAMFILES"] = L"C:\\Program Files";
  }

  /// Makes the file `path` (with its folders) below the scratch folder.
  static void MakeFile(const std::string &path)
  {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << "x";
  }

  /// The items as "source>destination" texts.
  CStringWArray Items() const
  {
    // Items are joined as source>destination so a whole expansion, its order included, compares in
    // one expectation.
    CStringWArray items;
    for (int i = 0; i < setup._fileItems.GetSize(); ++i)
      items.push_back(setup._fileItems[i]->_source + L">" + setup._fileItems[i]->_destination);
    return items;
  }
};
} // namespace

TEST_F(SetupFileItemTest, FileLinesWithOptions)
{
  ASSERT_TRUE(Interpret({L"L:1", L"U:x:game.exe:Game:Game", L"F:bin\\game.exe:game.exe", L"FPC:programs:Game:a.txt:docs\\a.txt:!a.txt",
    L"fc:b.txt:b.txt:cond:with colon", L"F:data\\c.gz:C:\\abs\\c.gz", L"X:readme.txt:readme.txt", L"F:too few", L"X:few"}));
  // "F:too few" and "X:few" are dropped, leaving five items out of the seven item lines.
  ASSERT_EQ(5, setup._fileItems.GetSize()) << "F and X lines need 3 fields";
  const CSetupFileItem &plain = *setup._fileItems[0];
  EXPECT_EQ(L"bin\\game.exe", plain._source);
  EXPECT_EQ(L"game.exe", plain._destination);
  // Items get the game's log, game.log, which an X item never gets.
  EXPECT_EQ(CStringWArray{L"game.log"}, plain._logNames);
  EXPECT_EQ(VolumePlainFile, plain._volume) << "no file list: a plain file";
  EXPECT_TRUE(plain._baseFolder.IsEmpty());

  const CSetupFileItem &macro = *setup._fileItems[1];
  EXPECT_EQ(L"C:\\Program Files\\Game", macro._baseFolder);
  EXPECT_EQ(L"a.txt", macro._source);
  EXPECT_EQ(L"docs\\a.txt", macro._destination);
  EXPECT_EQ(L"!a.txt", macro._condition);

  // The condition field takes the rest of the line, colons included.
  EXPECT_EQ(L"cond:with colon", setup._fileItems[2]->_condition) << "the condition is the rest of the line";
  EXPECT_EQ(L"C:\\abs\\c.gz", setup._fileItems[3]->_destination) << "an F line names its destination itself";
  EXPECT_TRUE(setup._fileItems[4]->_logNames.empty()) << "X items are recorded in no log";
}

TEST_F(SetupFileItemTest, VolumesFromTheFileList)
{
  // Each entry is a name, a list value and a volume: volume 0 gives VolumeResource, and 255 gives
  // VolumePlainFile.
  platform.resources["SETUP_FILE_LIST"] = FileListBytes({{"Data\\A.BIN", 7, 2}, {"res.txt", 0, 0}, {"plain.txt", 0, 255}});
  ASSERT_TRUE(Interpret({L"L:1", L"F:data\\a.bin:a.bin", L"F:RES.TXT:res.txt", L"F:plain.txt:plain.txt", L"F:other.txt:other.txt"}));
  ASSERT_EQ(4, setup._fileItems.GetSize());
  EXPECT_EQ(2, setup._fileItems[0]->_volume) << "names compare ignoring case";
  EXPECT_EQ(VolumeResource, setup._fileItems[1]->_volume);
  EXPECT_EQ(VolumePlainFile, setup._fileItems[2]->_volume);
  EXPECT_EQ(VolumePlainFile, setup._fileItems[3]->_volume) << "a name the list does not hold";
  // GetFileListVolume reads the byte as signed, so 255 becomes -1.
  EXPECT_EQ(-1, setup.GetFileListVolume(L"plain.txt")) << "255 read as a signed byte";
  EXPECT_TRUE(setup.FileListHasVolumes());
}

TEST_F(SetupFileItemTest, FolderLinesScanTheSourceFolder)
{
  MakeFile("items/data/a.txt.gz");
  MakeFile("items/data/.hidden.txt");
  MakeFile("items/data/sub/b.xz");
  // The .svn folder begins with a point and is skipped, while the file .hidden.txt is taken.
  MakeFile("items/data/.svn/entries");
  setup._setupFolder = L"items\\";
  // DNC: N leaves the item out of every log and C takes the third field as its condition; the same
  // sub folder feeds both D lines.
  ASSERT_TRUE(Interpret({L"L:1", L"U:x:game.exe:Game:Game", L"F:first:first", L"D:data:gamedata", L"DNC:data\\sub:s:x.txt"}));
  EXPECT_EQ((CStringWArray{L"first>first", L"data\\.hidden.txt>gamedata\\.hidden.txt", L"data\\a.txt.gz>gamedata\\a.txt",
              L"data\\sub\\b.xz>gamedata\\sub\\b", L"data\\sub\\b.xz>s\\b"}),
    Items())
    << "files beginning with a point are taken, folders beginning with a point are not; .gz and .xz endings go";
  EXPECT_EQ(CStringWArray{L"game.log"}, setup._fileItems[1]->_logNames);
  EXPECT_TRUE(setup._fileItems[4]->_logNames.empty()) << "N: no log";
  EXPECT_EQ(L"x.txt", setup._fileItems[4]->_condition);
}

TEST_F(SetupFileItemTest, FolderLinesFromTheFileListTakeWholeFolderNames)
{
  platform.resources["SETUP_FILE_LIST"] = FileListBytes(
    {{"data\\a.bin", 1, 1}, {"database\\b.bin", 2, 1}, {"DATA\\sub\\c.bin.gz", 3, 2}, {"data", 4, 255}, {"data\\", 5, 255}});
  ASSERT_TRUE(Interpret({L"L:1", L"D:data:gamedata"}));
  EXPECT_EQ((CStringWArray{L"data\\a.bin>gamedata\\a.bin", L"DATA\\sub\\c.bin.gz>gamedata\\sub\\c.bin"}), Items())
    << "data does not take database\\b.bin, nor the name data itself";
  EXPECT_EQ(1, setup._fileItems[0]->_volume);
  EXPECT_EQ(1, setup._fileItems[0]->_listValue);
  EXPECT_EQ(2, setup._fileItems[1]->_volume);
}

TEST_F(SetupFileItemTest, ListedNamesStayInsideTheBaseFolder)
{
  // Names leaving the folder through .., a drive, a share or a leading slash are left out; ok..txt
  // only contains two points.
  platform.resources["SETUP_FILE_LIST"] = FileListBytes({{"data\\..\\..\\evil.dll", 0, 1}, {"data\\sub\\..\\..\\x", 0, 1},
    {"data\\C:\\Windows\\evil.dll", 0, 1}, {"data\\\\server\\evil.dll", 0, 1}, {"data\\/etc\\evil", 0, 1}, {"data\\ok..txt", 0, 1},
    {"data\\ok\\fine.txt", 0, 1}});
  // An empty destination gives destinations that begin with a backslash.
  ASSERT_TRUE(Interpret({L"L:1", L"D:data:"}));
  EXPECT_EQ((CStringWArray{L"data\\ok..txt>\\ok..txt", L"data\\ok\\fine.txt>\\ok\\fine.txt"}), Items());
}

TEST_F(SetupFileItemTest, FolderLinesOfADisc)
{
  MakeFile("items/DISC2/data/a.txt");
  setup._setupFolder = L"items\\";
  // Without a file list the folder waits for its disc.
  ASSERT_TRUE(Interpret({L"L:1", L"C:DISC2:disc2.id:files", L"DC:data:gamedata:x.txt"}));
  ASSERT_EQ(1, setup._fileItems.GetSize());
  const CSetupFileItem &folder = *setup._fileItems[0];
  EXPECT_TRUE(folder._isFolder);
  EXPECT_EQ(setup._discs[0], folder._disc);
  EXPECT_EQ(L"data", folder._source);
  EXPECT_EQ(L"gamedata", folder._destination);
  EXPECT_EQ(L"x.txt", folder._condition);

  // The copy step expands it below the disc's root.
  int position = 0;
  setup._fileItems.RemoveAll();
  // Expansion starts below the disc's root folder, and position moves past the one inserted item.
  setup.ExpandFolderItem({}, L"items\\DISC2\\", L"data", L"gamedata", setup._discs[0], position, L"", L"");
  EXPECT_EQ(CStringWArray{L"data\\a.txt>gamedata\\a.txt"}, Items());
  EXPECT_EQ(setup._discs[0], setup._fileItems[0]->_disc);
  EXPECT_EQ(1, position);
}

TEST_F(SetupFileItemTest, FolderLinesOfADiscWithAFileList)
{
  platform.resources["SETUP_FILE_LIST"] = FileListBytes({{"DISC2\\data\\a.bin", 0, 3}, {"data\\b.bin", 0, 3}});
  ASSERT_TRUE(Interpret({L"L:1", L"C:DISC2:disc2.id:files", L"D:data:gamedata"}));
  // With a file list, the disc's folder is part of the listed name and the item belongs to no
  // disc.
  EXPECT_EQ(CStringWArray{L"DISC2\\data\\a.bin>gamedata\\a.bin"}, Items());
  EXPECT_EQ(nullptr, setup._fileItems[0]->_disc) << "listed sources lie beside the setup program";
}

TEST_F(SetupFileItemTest, ExpansionInsertsAtThePosition)
{
  MakeFile("items/data/a.txt");
  MakeFile("items/data/b.txt");
  setup._fileItems.Add(std::make_unique<CSetupFileItem>());
  setup._fileItems[0]->_source = L"last";
  int position = 0;
  // Position 0 puts the expanded items before the existing item, and position ends after them at
  // 2; base folder and log names are copied onto each item.
  setup.ExpandFolderItem({L"log"}, L"items\\", L"data", L"d", nullptr, position, L"c", L"base");
  EXPECT_EQ((CStringWArray{L"data\\a.txt>d\\a.txt", L"data\\b.txt>d\\b.txt", L"last>"}), Items());
  EXPECT_EQ(2, position);
  EXPECT_EQ(L"base", setup._fileItems[1]->_baseFolder);
  EXPECT_EQ(CStringWArray{L"log"}, setup._fileItems[1]->_logNames);
}

TEST_F(SetupFileItemTest, ShortcutLines)
{
  ASSERT_TRUE(Interpret({L"L:1", L"U:x:game.exe:Game:Game", L"S:Game:game.exe", L"SACDILX:cond:Game:-window:game.exe:game.ico:3",
    L"ST:Send:game.exe", L"SDT:Both:game.exe", L"SL:Short"}));
  // S and SL go to the start menu, SACDILX to the desktop, and ST and SDT to send-to, since T wins
  // over D.
  ASSERT_EQ(2, setup._startMenuShortcuts.GetSize());
  ASSERT_EQ(1, setup._desktopShortcuts.GetSize());
  ASSERT_EQ(2, setup._sendToShortcuts.GetSize()) << "T wins over D";
  const CSetupFileItem &plain = *setup._startMenuShortcuts[0];
  EXPECT_EQ(L"Game", plain._source);
  EXPECT_EQ(L"game.exe", plain._destination);
  // Without an icon index field the index is -1.
  EXPECT_EQ(-1, plain._iconIndex);
  EXPECT_EQ(CStringWArray{L"game.log"}, plain._logNames);
  const CSetupFileItem &full = *setup._desktopShortcuts[0];
  EXPECT_EQ(L"cond", full._condition);
  EXPECT_EQ(L"Game", full._source);
  EXPECT_EQ(L"-window", full._arguments);
  EXPECT_EQ(L"game.exe", full._destination);
  EXPECT_EQ(L"game.ico", full._icon);
  EXPECT_EQ(3, full._iconIndex);
  EXPECT_EQ(nullptr, full._disc);
  EXPECT_EQ(L"Short", setup._startMenuShortcuts[1]->_source) << "missing fields leave the defaults";
  EXPECT_EQ(-1, setup._startMenuShortcuts[1]->_iconIndex);
}

TEST_F(SetupFileItemTest, RunAppSettings)
{
  ASSERT_TRUE(Interpret({L"L:1", L"U:x:game.exe:Game:Game", L"Q:runapp:redist\\setup.exe.xz:/quiet:!done.txt", L"Q:runapp:tool.exe"}));
  // The .xz ending goes from the destination, and a line without arguments or condition is still
  // taken.
  EXPECT_EQ((CStringWArray{L"redist\\setup.exe.xz>redist\\setup.exe", L"tool.exe>tool.exe"}), Items());
  EXPECT_EQ(CStringWArray{L"game.log"}, setup._fileItems[0]->_logNames)
    << "recorded like any file, for a run killed while the program runs";
  ASSERT_EQ(2, setup._runApps.GetSize());
  EXPECT_EQ(L"redist\\setup.exe", setup._runApps[0]->_destination);
  EXPECT_EQ(L"/quiet", setup._runApps[0]->_arguments);
  EXPECT_EQ(L"!done.txt", setup._runApps[0]->_condition);
}

TEST_F(SetupFileItemTest, PicturesShareTheCopyingByWeight)
{
  MakeFile("items/one.bmp");
  MakeFile("items/three.bmp");
  setup._setupFolder = L"items\\";
  // L:1000 over weights 1+2.5+1.5=5 gives 200 per unit: thresholds 0, 1*200=200 and 3.5*200=700;
  // "P:few" is dropped.
  ASSERT_TRUE(Interpret({L"L:1000", L"P:one.bmp:1", L"P:two.bmp:2.5", L"P:three.bmp:1.5", L"P:few"}));
  ASSERT_EQ(3, setup._pictures.GetSize()) << "P lines need 3 fields";
  EXPECT_EQ(0, setup._pictures[0]->_threshold);
  EXPECT_EQ(200, setup._pictures[1]->_threshold);
  EXPECT_EQ(700, setup._pictures[2]->_threshold);
  // The path is joined to the setup folder even for two.bmp, which was never made.
  EXPECT_EQ(L"items\\two.bmp", setup._pictures[1]->_path);
  EXPECT_NE(nullptr, setup._pictures[0]->_bitmap);
  EXPECT_EQ(nullptr, setup._pictures[1]->_bitmap) << "a picture that loads from nowhere";
  EXPECT_DOUBLE_EQ(2.5, setup._pictures[1]->_weight);
}

TEST_F(SetupFileItemTest, PicturesWithoutWeightShareEqually)
{
  // No weight greater than zero ("0" or "none") means equal shares: 900/3 gives 0, 300 and 600.
  ASSERT_TRUE(Interpret({L"L:900", L"P:a.bmp:0", L"P:b.bmp:none", L"P:c.bmp:0"}));
  ASSERT_EQ(3, setup._pictures.GetSize());
  EXPECT_EQ(0, setup._pictures[0]->_threshold);
  EXPECT_EQ(300, setup._pictures[1]->_threshold);
  EXPECT_EQ(600, setup._pictures[2]->_threshold);
}
