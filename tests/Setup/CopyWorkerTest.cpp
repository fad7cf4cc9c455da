// Tests of the copy worker: plain files, bank volumes (appended to the module or beside it),
// resources, ".gz" and ".xz" items, the CRC checks and retries, the errors, the progress
// counter, the stop request and the folders and log lines of an item; the copy step that puts
// each written file in place while the worker writes the next.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <sstream>
#include <system_error>
#include <thread>
#ifndef _WIN32
#include <sys/stat.h>
#else
#include <windows.h>
#endif

#include "El/Stringtable/stringtable.hpp"
#include "El/Stringtable/stringtableLoad.hpp"
#include "Setup/Common/fileCompanions.hpp"
#ifndef _WIN32
#include "Setup/Common/replacedFileTesting.hpp"
#include "Setup/Setup/Copy/copyFilesTesting.hpp"
#endif
#include "Setup/Common/textConvert.hpp"
#include "Setup/Common/uninstallLog.hpp"
#include "Setup/Common/systemErrorText.hpp"
#include "Setup/Setup/Copy/copyWorker.hpp"
#include "Setup/Setup/Copy/writtenCopy.hpp"
#include "Setup/Setup/Formats/crc32.hpp"
#include "Setup/Setup/State/setupGlobals.hpp"
#include "Setup/Setup/State/setupObject.hpp"
#include "Setup/Setup/Steps/setupStepParts.hpp"
#include "Setup/Setup/Formats/volumeTable.hpp"
#include "tests/Setup/fakeSetupPlatform.hpp"
#include "tests/Setup/packedBytes.hpp"
#include "tests/support/recordingFrame.hpp"
#include "tools/bankwriter/bankWriter.hpp"

namespace fs = std::filesystem;

namespace
{
const CStringW LogName = L"game.log";

/// Waits until `run`'s worker has ended every item handed to it.
void WaitForWorker(CSetupObject &run)
{
  while (run.Copier().IsRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

class CopyWorkerTest : public testing::Test
{
protected:
  void SetUp() override
  {
    home = fs::current_path();
    root = home / "copy";
    fs::remove_all(root);
    fs::create_directories(root / "setup");
    {
      std::ofstream table("copy.csv", std::ios::binary | std::ios::trunc);
      table << "LANGUAGE,English\n"
               "SETUP_STR_ERR_FILE_READ,Cannot read %1.\n"
               "SETUP_STR_ERR_CREATE_FILE,Cannot create %1.\n"
               "SETUP_STR_ERR_FILE_WRITE,Cannot write %1.\n"
               "SETUP_STR_ERR_FILE_CRC,Bad CRC of %1.\n"
               "SETUP_STR_BIN_FILE_NOT_FOUND,The data files are missing.\n"
               "SETUP_STR_UNABLE_CREATE_PATH,Cannot create the folder of %1.\n";
    }
    GCurrentLanguage = "English";
    ASSERT_TRUE(LoadStringtable("global", "copy.csv", 0.0f, true, nullptr));
    setup._setupFolder = Wide(root / "setup") + L"\\";
    setup._installFolder = Wide(root / "install");
    setup._dataModulePath = Wide(root / "setup" / "data.dll");
    platform.tempFolder = Wide(root / "temp") + L"\\";
    CStringWArray linked{LogName};
    setup._logs.Add(std::make_unique<CSetupLogFileItem>(linked, LogName, L"UnInstall.exe", L"Game", L"Game", false));
  }

  void TearDown() override
  {
    setup.Copier().Stop();
    // Folder creation leaves the current folder inside the install folder.
    fs::current_path(home);
    fs::remove_all(root);
  }

  static CStringW Wide(const fs::path &path) { return Utf8ToWide(path.string().c_str()); }

  void WriteFile(const fs::path &path, const std::string &bytes)
  {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  }

  static std::string ReadFile(const fs::path &path)
  {
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) return "(missing)";
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  /// The module data.dll: `program` bytes, then the volumes and their "BANK" trailer.
  void WriteModule(const std::string &program, const std::vector<std::string> &volumes)
  {
    std::string bytes = program;
    AutoArray<int> sizes;
    for (const std::string &volume : volumes)
    {
      bytes += volume;
      sizes.Append(static_cast<int>(volume.size()));
    }
    bytes += WriteBankVolumeTrailer(sizes);
    WriteFile(root / "setup" / "data.dll", bytes);
  }

  /// The file list resource: (name, volume) pairs.
  void SetFileList(std::initializer_list<std::pair<const char *, uint8_t>> entries)
  {
    AutoArray<FileListEntry> list;
    for (const auto &e : entries)
    {
      FileListEntry entry;
      entry.name = e.first;
      entry.volume = e.second;
      list.Append(entry);
    }
    platform.resources["SETUP_FILE_LIST"] = SavedBytes([&](SerializeBinStream &f) { f.TransferArray(list); });
  }

  /// The CRC list entry of `name`: the CRC-32 of `bytes`, plus `change`.
  void ExpectCrc(const wchar_t *name, const std::string &bytes, uint32_t change = 0)
  {
    std::string ansi = WideToAnsi(name).Data();
    setup._crcList.Add(ansi.data(), ansi.size(), CCrc32().Compute(bytes.data(), bytes.size()) + change);
  }

  /// Starts the copy of `source` (volume `volume`) to `destination` below the install folder.
  bool Begin(const wchar_t *source, const wchar_t *destination, uint8_t volume = VolumePlainFile,
    const wchar_t *condition = L"")
  {
    CStringWArray logs{LogName};
    CSetupFileItem item(&logs);
    item._volume = volume;
    item._condition = condition;
    return setup.BeginCopyItem(setup._installFolder + L"\\" + destination, source, item);
  }

  /// Waits for the worker and puts what it wrote whole in place, as the copy step does; the
  /// error text of either (empty after a copy without error). Either is then ignored, as by
  /// the user: a copy that cannot be put in place is deleted, and the next item goes to the
  /// worker at once.
  std::wstring Wait()
  {
    WaitForWorker(setup);
    setup._transaction.TakeWritten();
    if (!setup.PlaceWrittenCopies())
    {
      std::wstring failure = setup._transaction.PlaceFailure().Str();
      setup.DropFailedCopy();
      return failure;
    }
    CStringW error;
    setup.Copier().Error(error);
    std::lock_guard<SetupLock> guard(setup.Copier()._lock);
    setup.Copier()._error.Empty();
    return error.Str();
  }

  /// Copies one item; the worker's error text.
  std::wstring Copy(const wchar_t *source, const wchar_t *destination, uint8_t volume = VolumePlainFile)
  {
    EXPECT_TRUE(Begin(source, destination, volume));
    return Wait();
  }

  std::string Installed(const char *name) { return ReadFile(root / "install" / name); }
  CStringW InstalledPath(const wchar_t *name) { return setup._installFolder + L"\\" + name; }

  /// The names of `name`'s companions: its copy's temporary name, the name it is kept aside under.
  static std::string TempName(const char *name) { return name + std::string(WideToUtf8(CopyTempSuffix).Data()); }
  static std::string KeptName(const char *name) { return name + std::string(WideToUtf8(KeptAsideSuffix).Data()); }

  /// The names in the install folder, sorted.
  std::vector<std::string> InstallFolderNames()
  {
    std::vector<std::string> names;
    for (const fs::directory_entry &entry : fs::directory_iterator(root / "install"))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  /// The entries of the log, in order.
  const CStringWArray &LogEntries() { return setup._logs[0]->_entries; }

  /// A run of its own over the same folders, with the one log.
  std::unique_ptr<CSetupObject> NewRun()
  {
    auto run = std::make_unique<CSetupObject>(platform);
    run->_setupFolder = setup._setupFolder;
    run->_installFolder = setup._installFolder;
    CStringWArray logs{LogName};
    run->_logs.Add(std::make_unique<CSetupLogFileItem>(logs, LogName, L"UnInstall.exe", L"Game", L"Game", false));
    return run;
  }

  /// A run of its own, with the one log, over an install folder that holds nothing but the
  /// player's own a.txt; with `earlierLog`, an earlier log of that name lists a.txt.
  std::unique_ptr<CSetupObject> RunOverPlayersFile(bool earlierLog)
  {
    // The run before left the install folder its current one, which Windows does not remove.
    fs::current_path(home);
    fs::remove_all(root / "install");
    WriteFile(root / "install" / "a.txt", "mine");
    auto run = std::make_unique<CSetupObject>(platform);
    run->_setupFolder = setup._setupFolder;
    run->_installFolder = setup._installFolder;
    run->_dataModulePath = setup._dataModulePath;
    CStringWArray logs{LogName};
    run->_logs.Add(std::make_unique<CSetupLogFileItem>(logs, LogName, L"UnInstall.exe", L"Game", L"Game", false));
    if (earlierLog)
    {
      CStringW entry = L"F:" + InstalledPath(L"a.txt");
      run->_logs[0]->_earlierBytes = "Game\r\n" + std::string(WideToUtf8(entry).Data()) + "\r\n";
      run->_logs[0]->AddEarlierEntry(entry.Str());
    }
    return run;
  }

  fs::path home, root;
  FakeSetupPlatform platform;
  CSetupObject setup{platform};
};
} // namespace

TEST_F(CopyWorkerTest, APlainFileIsCopiedAndRecorded)
{
  std::string bytes = NoisyBytes(600000);
  WriteFile(root / "setup" / "data" / "a.bin", bytes);
  ExpectCrc(L"data\\a.bin", bytes);
  EXPECT_EQ(L"", Copy(L"data\\a.bin", L"data\\a.bin"));
  EXPECT_TRUE(bytes == Installed("data/a.bin")) << "data/a.bin";
  EXPECT_EQ(600000, setup.Copier()._copiedBytes);
  EXPECT_EQ(CStringWArray{InstalledPath(L"data\\a.bin") + L"?600000"}, setup._checkFileEntries);

  // Every folder level the installation made gets its D line, then the file its F line.
  const CStringWArray &entries = LogEntries();
  ASSERT_GE(entries.size(), 3u);
  EXPECT_EQ(L"D:" + Wide(root / "install"), entries[entries.size() - 3]);
  EXPECT_EQ(L"D:" + Wide(root / "install" / "data"), entries[entries.size() - 2]);
  EXPECT_EQ(L"F:" + InstalledPath(L"data\\a.bin"), entries.back());
  EXPECT_EQ(0u, platform.boxes.size());
}

TEST_F(CopyWorkerTest, PlainFilesThroughZlibAndXz)
{
  std::string text = NoisyBytes(300000, 7);
  WriteFile(root / "setup" / "packed.txt", GzipOf(text));
  WriteFile(root / "setup" / "big.pak.xz", XzOf(text));
  ExpectCrc(L"big.pak", text);
  EXPECT_EQ(L"", Copy(L"packed.txt", L"packed.txt"));
  EXPECT_EQ(L"", Copy(L"big.pak.xz", L"big.pak"));
  EXPECT_TRUE(text == Installed("packed.txt")) << "packed.txt";
  EXPECT_TRUE(text == Installed("big.pak")) << "big.pak";
  EXPECT_EQ(2 * 300000, setup.Copier()._copiedBytes);
}

TEST_F(CopyWorkerTest, TheInstallerFolderHidesTheSetupFolder)
{
  WriteFile(root / "setup" / "readme.txt", "beside the setup program");
  WriteFile(root / "temp" / "Application - Installer" / "readme.txt", "unpacked");
  EXPECT_EQ(L"", Copy(L"readme.txt", L"readme.txt"));
  EXPECT_EQ("unpacked", Installed("readme.txt"));
}

TEST_F(CopyWorkerTest, APlainFileWhoseCrcNeverMatches)
{
  RecordingFrame frame;
  WriteFile(root / "setup" / "a.txt", "content");
  ExpectCrc(L"a.txt", "content", 1);
  EXPECT_EQ((L"Bad CRC of " + InstalledPath(L"a.txt") + L".").Str(), Copy(L"a.txt", L"a.txt"));
  EXPECT_EQ(1, setup.Copier()._retryAllowed);
  int copies = 0;
  for (const std::string &text : frame.Texts()) copies += text.find("CRC-32 of ") == 0;
  EXPECT_EQ(10, copies);
  // Each copy's bytes were taken back; the last copy took the file's name (the user may
  // ignore the error), and no temporary file stays.
  EXPECT_EQ(0, setup.Copier()._copiedBytes);
  EXPECT_TRUE(setup._checkFileEntries.empty());
  EXPECT_EQ("content", Installed("a.txt"));
  EXPECT_EQ(std::vector<std::string>{"a.txt"}, InstallFolderNames());
  // A retry replaces that copy without keeping it aside: it is no file from before the run.
  setup.Copier()._error.Empty();
  setup.RetryCopy();
  EXPECT_EQ((L"Bad CRC of " + InstalledPath(L"a.txt") + L".").Str(), Wait());
  EXPECT_EQ(std::vector<std::string>{"a.txt"}, InstallFolderNames());
  EXPECT_TRUE(setup._transaction.KeptAside().empty());
}

#ifndef _WIN32
TEST_F(CopyWorkerTest, APlainFileWhoseCrcMatchesOnTheSecondCopy)
{
  // A pipe in place of the source gives each copy what the writer sends: first a damaged
  // version, then, once the first copy has closed the pipe, the right one.
  RecordingFrame frame;
  std::string right = NoisyBytes(300000, 13), wrong = right.substr(0, 1000) + "x" + right.substr(1001);
  fs::path pipe = root / "setup" / "flaky.bin";
  ASSERT_EQ(0, mkfifo(pipe.c_str(), 0600));
  auto firstCopyEnded = [&] {
    for (const std::string &text : frame.Texts())
      if (text.find("(copy 1 of 10)") != std::string::npos) return true;
    return false;
  };
  std::thread writer([&] {
    std::ofstream(pipe, std::ios::binary) << wrong;
    while (!firstCopyEnded()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::ofstream(pipe, std::ios::binary) << right;
  });
  ExpectCrc(L"flaky.bin", right);
  EXPECT_EQ(L"", Copy(L"flaky.bin", L"flaky.bin"));
  writer.join();
  EXPECT_TRUE(right == Installed("flaky.bin"));
  // The first copy's bytes were taken back: the counter and the entry hold the size once.
  EXPECT_EQ(300000, setup.Copier()._copiedBytes);
  EXPECT_EQ(CStringWArray{InstalledPath(L"flaky.bin") + L"?300000"}, setup._checkFileEntries);
}
#endif

TEST_F(CopyWorkerTest, WhatIsPlantedAtTheTemporaryNameIsNeverWrittenThrough)
{
  // A user of the install folder plants a second name of another file, or (natively: Wine
  // makes no links of files) a link to one, where the copy writes before the rename.
  enum Plant { SecondName, Link, LinkToNothing };
  const std::vector<Plant> plants = {SecondName
#ifndef _WIN32
    , Link, LinkToNothing
#endif
  };
  WriteFile(root / "setup" / "a.txt", "the game's");
  for (Plant plant : plants)
  {
    SCOPED_TRACE(plant);
    fs::path victim = root / "victim.txt", temp = root / "install" / TempName("a.txt");
    fs::remove_all(root / "install");
    fs::create_directories(root / "install");
    WriteFile(victim, "the victim's");
    if (plant == SecondName) fs::create_hard_link(victim, temp);
    if (plant == LinkToNothing) fs::remove(victim);
    if (plant != SecondName) fs::create_symlink(victim, temp);
    EXPECT_EQ(L"", Copy(L"a.txt", L"a.txt"));
    EXPECT_EQ("the game's", Installed("a.txt"));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(root / "install" / "a.txt")));
    EXPECT_EQ(1u, fs::hard_link_count(root / "install" / "a.txt"));
    EXPECT_EQ(plant == LinkToNothing ? "(missing)" : "the victim's", ReadFile(victim));
    EXPECT_EQ(std::vector<std::string>{"a.txt"}, InstallFolderNames());
  }
}

TEST_F(CopyWorkerTest, PlainFileErrors)
{
  // A missing source is the worker's read error, naming it; the user may retry.
  EXPECT_EQ((L"Cannot read " + setup._setupFolder + L"missing.txt.").Str(), Copy(L"missing.txt", L"missing.txt"));
  EXPECT_EQ(1, setup.Copier()._retryAllowed);
  EXPECT_EQ((L"Cannot read " + setup._setupFolder + L"missing.xz.").Str(), Copy(L"missing.xz", L"missing"));
  EXPECT_EQ(1, setup.Copier()._retryAllowed);

  // Damaged packed data are a read error, never a short file that counts as copied.
  std::string gzip = GzipOf(NoisyBytes(100000));
  WriteFile(root / "setup" / "cut.gz", gzip.substr(0, gzip.size() / 2));
  EXPECT_EQ((L"Cannot read " + setup._setupFolder + L"cut.gz.").Str(), Copy(L"cut.gz", L"cut"));
  std::string xz = XzOf(NoisyBytes(100000));
  WriteFile(root / "setup" / "cut.xz", xz.substr(0, xz.size() - 1));
  EXPECT_EQ((L"Cannot read " + setup._setupFolder + L"cut.xz.").Str(), Copy(L"cut.xz", L"cut2"));
  EXPECT_TRUE(setup._checkFileEntries.empty());

  // A destination that is a folder cannot be created; the system's reason follows the text.
  WriteFile(root / "setup" / "a.txt", "a");
  fs::create_directories(root / "install" / "taken");
#ifdef _WIN32
  CStringW folderReason = SystemErrorText(5); // ERROR_ACCESS_DENIED
#else
  CStringW folderReason = SystemErrorText(EISDIR);
#endif
  ASSERT_FALSE(folderReason.IsEmpty());
  EXPECT_EQ((L"Cannot create " + InstalledPath(L"taken") + L".\n" + folderReason).Str(), Copy(L"a.txt", L"taken"));
  EXPECT_FALSE(fs::exists(root / "install" / TempName("taken")));
}

#ifndef _WIN32
TEST_F(CopyWorkerTest, AFullDiscIsNamedInTheWriteError)
{
  // A destination written to /dev/full takes no byte: every write fails as on a full disc.
  std::string bytes = NoisyBytes(300000, 5);
  WriteFile(root / "setup" / "big.bin", bytes);
  platform.resources["big.res"] = bytes;
  WriteModule("program", {BankWriter().Stored("big.vol", bytes).Build()});
  CStringW reason = SystemErrorText(ENOSPC);
  ASSERT_FALSE(reason.IsEmpty());
  const struct
  {
    const wchar_t *source;
    uint8_t volume;
    CStringW suffix;
  } cases[] = {
    {L"big.bin", VolumePlainFile, L""},
    {L"big.res", VolumeResource, L" (" + setup._dataModulePath + L")"},
    {L"big.vol", 1, L" (" + setup._dataModulePath + L")"},
  };
  fs::create_directories(root / "install");
  for (const auto &c : cases)
  {
    // The copy is written under its temporary name, which the failed copy deletes.
    WriteDestinationTo(Wide(root / "install" / TempName("full.bin")), "/dev/full");
    EXPECT_EQ((L"Cannot write " + InstalledPath(L"full.bin") + c.suffix + L".\n" + reason).Str(),
      Copy(c.source, L"full.bin", c.volume))
      << WideToUtf8(c.source).Data();
    EXPECT_EQ(1, setup.Copier()._retryAllowed);
    EXPECT_FALSE(fs::exists(root / "install" / TempName("full.bin")));
  }
  WriteDestinationTo(Wide(root / "install" / TempName("full.bin")), nullptr);
  // Nothing was written: no byte counts, no check-file entry.
  EXPECT_EQ(0, setup.Copier()._copiedBytes);
  EXPECT_TRUE(setup._checkFileEntries.empty());
}

TEST_F(CopyWorkerTest, ACopyWhoseDataCannotReachTheDiscReplacesNoFile)
{
  // A copy written to /dev/null takes every byte, but the system cannot sync it to a disc: a
  // copy that would replace a file leaves that file at its name; one under a new name needs no
  // sync and takes it.
  CStringW reason = SystemErrorText(EINVAL);
  ASSERT_FALSE(reason.IsEmpty());
  WriteFile(root / "setup" / "a.txt", "new");
  WriteFile(root / "setup" / "first.txt", "first");
  WriteFile(root / "install" / "players.txt", "mine");
  EXPECT_EQ(L"", Copy(L"first.txt", L"placed.txt"));
  const struct
  {
    const char *name;
    const wchar_t *destination;
    const char *left; ///< what the name holds after the copy, nullptr when the copy took it
  } cases[] = {
    {"the player's file, kept aside meanwhile", L"players.txt", "mine"},
    {"a file this run put there", L"placed.txt", "first"},
    {"no file", L"fresh.txt", nullptr},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    std::string name = WideToUtf8(c.destination).Data();
    WriteDestinationTo(Wide(root / "install" / TempName(name.c_str())), "/dev/null");
    std::wstring error = Copy(L"a.txt", c.destination);
    WriteDestinationTo(Wide(root / "install" / TempName(name.c_str())), nullptr);
    if (!c.left)
    {
      EXPECT_EQ(L"", error);
      continue;
    }
    EXPECT_EQ((L"Cannot create " + InstalledPath(c.destination) + L".\n" + reason).Str(), error);
    EXPECT_EQ(c.left, Installed(name.c_str()));
    EXPECT_FALSE(fs::exists(root / "install" / KeptName(name.c_str())));
    EXPECT_FALSE(fs::exists(fs::symlink_status(root / "install" / TempName(name.c_str()))));
  }
  EXPECT_TRUE(setup._transaction.KeptAside().empty());
}
#endif

TEST_F(CopyWorkerTest, AReadOnlyDestinationIsOverwritten)
{
  WriteFile(root / "setup" / "a.txt", "new");
  WriteFile(root / "install" / "a.txt", "old");
  fs::permissions(root / "install" / "a.txt", fs::perms::owner_read);
  EXPECT_EQ(L"", Copy(L"a.txt", L"a.txt"));
  EXPECT_EQ("new", Installed("a.txt"));
  // The old file, kept aside read-only, goes once the installation has succeeded.
  EXPECT_EQ("old", Installed(KeptName("a.txt").c_str()));
  setup._transaction.DiscardKept();
  EXPECT_EQ(std::vector<std::string>{"a.txt"}, InstallFolderNames());
}

TEST_F(CopyWorkerTest, VolumesAppendedToTheModule)
{
  std::string big = NoisyBytes(700000, 3), text(5000, 't');
  WriteModule(std::string(4096, 'p'),
    {BankWriter().Stored("data\\big.bin", big).Packed("data\\text.txt", text).Build(),
      BankWriter().Stored("data\\packed.txt.gz", GzipOf(text)).Stored("data\\other.xz", XzOf(big)).Build()});
  ExpectCrc(L"Data\\Big.bin", big);
  EXPECT_EQ(L"", Copy(L"Data\\Big.bin", L"big.bin", 1));
  EXPECT_EQ(L"", Copy(L"data\\text.txt", L"text.txt", 1));
  EXPECT_EQ(L"", Copy(L"DATA\\PACKED.TXT.GZ", L"packed.txt", 2));
  EXPECT_EQ(L"", Copy(L"data\\other.xz", L"other", 2));
  EXPECT_TRUE(big == Installed("big.bin")) << "big.bin";
  EXPECT_TRUE(text == Installed("text.txt")) << "text.txt";
  EXPECT_TRUE(text == Installed("packed.txt")) << "packed.txt";
  EXPECT_TRUE(big == Installed("other")) << "other";
  EXPECT_EQ(2, setup._volumes.entries.Size());
  EXPECT_EQ(static_cast<int64_t>(2 * big.size() + 2 * text.size()), setup.Copier()._copiedBytes);
  EXPECT_EQ(4u, setup._checkFileEntries.size());
}

TEST_F(CopyWorkerTest, VolumeFilesBesideAModuleWithoutTrailer)
{
  std::string text = NoisyBytes(70000, 5);
  WriteFile(root / "setup" / "data.dll", std::string(2048, 'p'));
  WriteFile(root / "setup" / "data02.bin", BankWriter().Stored("music\\theme.ogg.xz", XzOf(text)).Build());
  EXPECT_EQ(L"", Copy(L"music\\theme.ogg.xz", L"theme.ogg", 2));
  EXPECT_TRUE(text == Installed("theme.ogg")) << "theme.ogg";
  EXPECT_EQ(0, setup._volumes.entries.Size());

  // A volume file that is missing, or an entry the bank does not have, cannot be retried.
  CStringW suffix = L" (" + Wide(root / "setup" / "data03.bin") + L").";
  EXPECT_EQ((L"Cannot read " + setup._setupFolder + L"a.txt" + suffix).Str(), Copy(L"a.txt", L"a.txt", 3));
  EXPECT_EQ(0, setup.Copier()._retryAllowed);
  suffix = L" (" + Wide(root / "setup" / "data02.bin") + L").";
  EXPECT_EQ((L"Cannot read " + setup._setupFolder + L"b.txt" + suffix).Str(), Copy(L"b.txt", L"b.txt", 2));
  EXPECT_EQ(0, setup.Copier()._retryAllowed);
  EXPECT_EQ(1u, setup._checkFileEntries.size());
}

TEST_F(CopyWorkerTest, AVolumeThatFailedIsReadAfreshOnRetry)
{
  std::string first = NoisyBytes(30000, 12), second = NoisyBytes(40000, 13);
  WriteFile(root / "setup" / "data.dll", std::string(2048, 'p'));
  WriteFile(root / "setup" / "data02.bin", BankWriter().Stored("a.txt", first).Build());
  EXPECT_EQ(L"", Copy(L"a.txt", L"a.txt", 2));
  CStringW suffix = L" (" + Wide(root / "setup" / "data02.bin") + L").";
  EXPECT_EQ((L"Cannot read " + setup._setupFolder + L"b.txt" + suffix).Str(), Copy(L"b.txt", L"b.txt", 2));

  // The user mends the volume, then retries: the worker reads the new volume, not the old one.
  WriteFile(root / "setup" / "data02.bin", BankWriter().Stored("a.txt", first).Stored("b.txt", second).Build());
  setup.Copier()._error.Empty();
  setup.RetryCopy();
  EXPECT_EQ(L"", Wait());
  EXPECT_TRUE(second == Installed("b.txt")) << "b.txt";
  EXPECT_EQ(L"", Copy(L"a.txt", L"again.txt", 2));
  EXPECT_TRUE(first == Installed("again.txt")) << "again.txt";
}

TEST_F(CopyWorkerTest, OneWorkerThreadCopiesItemAfterItemUntilStopped)
{
  WriteFile(root / "setup" / "a.txt", "a");
  WriteFile(root / "setup" / "b.txt", "b");
  ASSERT_TRUE(Begin(L"a.txt", L"a.txt"));
  WaitForWorker(setup);
  EXPECT_FALSE(setup.Copier().IsRunning());
  std::thread::id worker = setup.Copier()._thread.get_id();
  EXPECT_EQ(L"", Copy(L"b.txt", L"b.txt"));
  EXPECT_EQ(worker, setup.Copier()._thread.get_id());

  // Stopping an idle worker ends its thread without a stop request for the next item.
  setup.Copier().Stop();
  EXPECT_FALSE(setup.Copier()._thread.joinable());
  EXPECT_EQ(0, setup.Copier()._stop);
  EXPECT_EQ(L"", Copy(L"a.txt", L"c.txt"));
  EXPECT_EQ("a", Installed("a.txt"));
  EXPECT_EQ("b", Installed("b.txt"));
  EXPECT_EQ("a", Installed("c.txt"));
  EXPECT_EQ(3u, setup._checkFileEntries.size());
}

TEST_F(CopyWorkerTest, TheFolderOfTheItemBeforeIsMadeAgainWhenRemovedMeanwhile)
{
  WriteFile(root / "setup" / "a.txt", "a");
  EXPECT_EQ(L"", Copy(L"a.txt", L"sub\\a.txt"));
  EXPECT_EQ(L"", Copy(L"a.txt", L"sub\\b.txt"));
  // The folder is the current folder now, which only some systems let anyone remove.
  std::error_code error;
  fs::remove_all(root / "install" / "sub", error);
  if (fs::exists(root / "install" / "sub")) GTEST_SKIP() << "the system keeps the current folder";
  EXPECT_EQ(L"", Copy(L"a.txt", L"sub\\c.txt"));
  EXPECT_EQ("a", Installed("sub/c.txt"));
}

TEST_F(CopyWorkerTest, BankVolumesExpectedButVolumeOneMissing)
{
  WriteFile(root / "setup" / "data.dll", std::string(2048, 'p'));
  WriteFile(root / "setup" / "a.txt", "a");
  SetFileList({{"a.txt", 255}, {"b.txt", 1}});
  // Named with the folder the first volume was looked for in.
  EXPECT_EQ(L"The data files are missing.\nFile not found: " + Wide(root / "setup" / "data01.bin") + L".", Copy(L"a.txt", L"a.txt"));
  EXPECT_EQ(0, setup.Copier()._retryAllowed);
  EXPECT_EQ("(missing)", Installed("a.txt"));
}

TEST_F(CopyWorkerTest, DamagedOrWrongVolumeItems)
{
  std::string text = NoisyBytes(90000, 9);
  std::string gzip = GzipOf(text);
  WriteModule("program", {BankWriter().Stored("cut.gz", gzip.substr(0, gzip.size() - 20)).Stored("a.txt", text).Build()});
  CStringW suffix = L" (" + setup._dataModulePath + L").";
  EXPECT_EQ((L"Cannot read " + setup._setupFolder + L"cut.gz" + suffix).Str(), Copy(L"cut.gz", L"cut", 1));
  EXPECT_EQ(1, setup.Copier()._retryAllowed);

  ExpectCrc(L"a.txt", text, 1);
  EXPECT_EQ((L"Bad CRC of " + InstalledPath(L"a.txt") + suffix).Str(), Copy(L"a.txt", L"a.txt", 1));
  EXPECT_EQ(1, setup.Copier()._retryAllowed);
  EXPECT_EQ(0, setup.Copier()._copiedBytes);
  EXPECT_TRUE(setup._checkFileEntries.empty());
}

TEST_F(CopyWorkerTest, PackedVolumeEntriesAfterDamagedOnes)
{
  // Entries larger than a copy block, packed and decoded; the decoders the worker keeps from
  // item to item decode each entry whole whatever the one before did.
  std::string big = NoisyBytes(700000, 17), text = NoisyBytes(90000, 19);
  std::string gzip = GzipOf(big), xz = XzOf(big), badCrc = gzip, corrupt = xz;
  badCrc[badCrc.size() - 8] ^= 1;
  corrupt[corrupt.size() / 2] ^= 1;
  WriteModule("program", {BankWriter()
                             .Stored("crc.gz", badCrc)
                             .Stored("big.gz", gzip)
                             .Stored("corrupt.xz", corrupt)
                             .Stored("big.xz", xz)
                             // Packed by the bank itself: read through the bank's streams.
                             .Packed("lzss.txt.gz", GzipOf(text))
                             .Build()});
  CStringW suffix = L" (" + setup._dataModulePath + L").";
  struct
  {
    const wchar_t *source;
    const wchar_t *destination;
    const std::string *data; ///< null: the copy fails with a read error
  } items[] = {
    {L"crc.gz", L"crc", nullptr},
    {L"big.gz", L"big-gz", &big},
    {L"corrupt.xz", L"corrupt", nullptr},
    {L"big.xz", L"big-xz", &big},
    {L"lzss.txt.gz", L"lzss.txt", &text},
  };
  for (const auto &item : items)
  {
    std::wstring expected = item.data ? L"" : (L"Cannot read " + setup._setupFolder + item.source + suffix).Str();
    EXPECT_EQ(expected, Copy(item.source, item.destination, 1)) << item.source;
    if (item.data)
    {
      EXPECT_TRUE(*item.data == Installed(WideToUtf8(item.destination).Data())) << item.source;
    }
  }
  EXPECT_EQ(static_cast<int64_t>(2 * big.size() + text.size()), setup.Copier()._copiedBytes);
  EXPECT_EQ(3u, setup._checkFileEntries.size());
}

TEST_F(CopyWorkerTest, Resources)
{
  std::string text = NoisyBytes(20000, 11);
  platform.resources["readme.txt.gz"] = GzipOf(text);
  platform.resources["LICENSE.TXT"] = text;
  EXPECT_EQ(L"", Copy(L"readme.txt.gz", L"readme.txt", VolumeResource));
  EXPECT_EQ(L"", Copy(L"LICENSE.TXT", L"license.txt", VolumeResource));
  EXPECT_TRUE(text == Installed("readme.txt")) << "readme.txt";
  EXPECT_TRUE(text == Installed("license.txt")) << "license.txt";
  CStringW suffix = L" (" + setup._dataModulePath + L").";
  EXPECT_EQ((L"Cannot read " + setup._setupFolder + L"MISSING.TXT" + suffix).Str(), Copy(L"MISSING.TXT", L"m", VolumeResource));
  EXPECT_EQ(0, setup.Copier()._retryAllowed);
}

TEST_F(CopyWorkerTest, AStopEndsTheItemAfterTheBlockInProgress)
{
  std::string bytes = NoisyBytes(4 * 262144 + 5);
  WriteFile(root / "setup" / "big.bin", bytes);
  {
    // The worker waits for the lock before it reads its inputs: the stop comes first.
    std::lock_guard<SetupLock> guard(setup.Copier()._lock);
    ASSERT_TRUE(Begin(L"big.bin", L"big.bin"));
    setup.Copier()._stop = 1;
    // An item handed over meanwhile waits behind it; no outcome while it runs.
    EXPECT_TRUE(Begin(L"big.bin", L"other.bin"));
    CStringW error = L"unchanged";
    EXPECT_FALSE(setup.Copier().Error(error));
    EXPECT_EQ(L"unchanged", error.Str());
  }
  EXPECT_EQ(L"", Wait());
  EXPECT_EQ(262144, setup.Copier()._copiedBytes);
  // A stopped copy never takes the file's name, its temporary file goes, and the worker does
  // not go on to the item behind it.
  EXPECT_TRUE(InstallFolderNames().empty());
  EXPECT_TRUE(setup.Copier()._next.has_value());
  setup.Copier().Stop();
  EXPECT_FALSE(setup.Copier()._next.has_value()) << "the end of the copy drops it";
  EXPECT_TRUE(setup._checkFileEntries.empty());
}

TEST_F(CopyWorkerTest, TheTransactionsLockHoldsTheWorker)
{
  // One lock for one copy: while the steps' thread holds the transaction's, the worker can
  // neither count a block nor end its item.
  WriteFile(root / "setup" / "a.bin", "abc");
  std::atomic<bool> copying{false}, held{false};
  setup._beforeCopy = [&copying, &held] {
    copying = true;
    while (!held) std::this_thread::yield();
  };
  ASSERT_TRUE(Begin(L"a.bin", L"a.bin"));
  while (!copying) std::this_thread::yield();
  {
    std::lock_guard<SetupLock> guard(setup._transaction.Lock());
    held = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(0, setup.Copier()._copiedBytes);
    EXPECT_TRUE(setup.Copier()._running);
  }
  EXPECT_EQ(L"", Wait());
  EXPECT_EQ(3, setup.Copier()._copiedBytes);
}

TEST_F(CopyWorkerTest, AWorkerThreadThatCannotBeMadeIsACopyErrorToRetry)
{
  WriteFile(root / "setup" / "a.txt", "a");
  setup.Copier()._beforeThreadStart = [] { throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)); };
  EXPECT_TRUE(Begin(L"a.txt", L"a.txt"));
  EXPECT_EQ(L"Cannot create Thread.", Wait());
  EXPECT_TRUE(setup.Copier()._retryAllowed);
  setup.Copier()._beforeThreadStart = nullptr;
  EXPECT_EQ(L"", Copy(L"a.txt", L"a.txt"));
  EXPECT_EQ("a", Installed("a.txt"));
}

TEST_F(CopyWorkerTest, ARetryCopiesTheSameItemAgain)
{
  EXPECT_EQ((L"Cannot read " + setup._setupFolder + L"late.txt.").Str(), Copy(L"late.txt", L"late.txt"));
  WriteFile(root / "setup" / "late.txt", "late");
  setup.Copier()._error.Empty();
  setup.RetryCopy();
  EXPECT_EQ(L"", Wait());
  EXPECT_EQ("late", Installed("late.txt"));
}

TEST_F(CopyWorkerTest, ConditionalItemsGetTheirELine)
{
  WriteFile(root / "setup" / "a.txt", "a");
  ASSERT_TRUE(Begin(L"a.txt", L"a.txt", VolumePlainFile, L"!game.cfg"));
  EXPECT_EQ(L"", Wait());
  EXPECT_EQ(L"E:!game.cfg:" + InstalledPath(L"a.txt"), LogEntries().back());
}

TEST_F(CopyWorkerTest, AReplacedFileIsKeptAsideOnceUntilTheRunEnds)
{
  WriteFile(root / "setup" / "a.txt", "new");
  WriteFile(root / "setup" / "b.txt", "newer");
  WriteFile(root / "install" / "a.txt", "old");
  EXPECT_EQ(L"", Copy(L"a.txt", L"a.txt"));
  EXPECT_EQ("new", Installed("a.txt"));
  EXPECT_EQ("old", Installed(KeptName("a.txt").c_str()));
  // A second copy to the same place keeps the first one's original.
  EXPECT_EQ(L"", Copy(L"b.txt", L"a.txt"));
  EXPECT_EQ("newer", Installed("a.txt"));
  EXPECT_EQ("old", Installed(KeptName("a.txt").c_str()));
  // A new file takes its name with nothing kept aside.
  EXPECT_EQ(L"", Copy(L"b.txt", L"b.txt"));
  PathSet kept = setup._transaction.KeptAside();
  ASSERT_EQ(1u, kept.size());
  EXPECT_EQ(InstalledPath(L"a.txt").Str(), kept.begin()->spelling);
  EXPECT_EQ(3 + 5 + 5, setup.Copier()._copiedBytes);
  setup._transaction.DiscardKept();
  EXPECT_EQ((std::vector<std::string>{"a.txt", "b.txt"}), InstallFolderNames());
  EXPECT_TRUE(setup._transaction.KeptAside().empty());
}

TEST_F(CopyWorkerTest, TheUninstallProgramsFilesGetTheLogsAccessListBeforeTheyTakeTheirNames)
{
  // Add/Remove Programs starts UnInstall.exe as an administrator, and it reads UnInstall.csv:
  // named like the log, each is protected as the log is, under its temporary name.
  setup._logs.Add(std::make_unique<CSetupLogFileItem>(CStringWArray{L"UnInstall.log"}, L"UnInstall.log",
    L"\\UnInstall.exe", L"Game 2", L"Game 2", false));
  for (const char *name : {"UnInstall.exe", "UnInstall.csv", "a.pak", "Data/UnInstall.exe"}) WriteFile(root / "setup" / name, name);
  for (const wchar_t *name : {L"UnInstall.exe", L"UnInstall.csv", L"a.pak", L"Data\\UnInstall.exe"}) EXPECT_EQ(L"", Copy(name, name));
  const CStringW program = InstalledPath(L"UnInstall.exe") + CopyTempSuffix;
  EXPECT_EQ((std::vector<CStringW>{program, InstalledPath(L"UnInstall.csv") + CopyTempSuffix}),
    platform.integration.protectedFiles);
  // A repair's copy takes the name of the file there: it is protected again before.
  WriteFile(root / "setup" / "UnInstall.exe", "repaired");
  EXPECT_EQ(L"", Copy(L"UnInstall.exe", L"UnInstall.exe"));
  EXPECT_EQ("repaired", Installed("UnInstall.exe"));
  EXPECT_EQ((std::vector<CStringW>{program, InstalledPath(L"UnInstall.csv") + CopyTempSuffix, program}),
    platform.integration.protectedFiles);
  // The program an entry names with the install folder in front is protected whatever its name.
  setup._logs[0]->_prefixInstallFolder = true;
  setup._logs[0]->_uninstallProgram = L"\\Remove.exe";
  WriteFile(root / "setup" / "Remove.exe", "remove");
  EXPECT_EQ(L"", Copy(L"Remove.exe", L"Remove.exe"));
  ASSERT_EQ(4u, platform.integration.protectedFiles.size());
  EXPECT_EQ(InstalledPath(L"Remove.exe") + CopyTempSuffix, platform.integration.protectedFiles.back());
}

#ifndef _WIN32
TEST_F(CopyWorkerTest, TheUninstallProgramsFilesAreMadeWithTheLogsAccessFromTheirFirstByte)
{
  // Natively the administrators' list is write access for the owner alone. Without a mask, a
  // file made with its folder's rights is writable by all: a user's handle opened before the
  // list came would keep that access.
  struct MaskCleared
  {
    mode_t before = umask(0);
    ~MaskCleared() { umask(before); }
  } cleared;
  setup._logs.Add(std::make_unique<CSetupLogFileItem>(CStringWArray{L"UnInstall.log"}, L"UnInstall.log",
    L"\\UnInstall.exe", L"Game 2", L"Game 2", false));
  for (const char *name : {"UnInstall.exe", "a.pak"}) WriteFile(root / "setup" / name, name);
  for (const wchar_t *name : {L"UnInstall.exe", L"a.pak"}) EXPECT_EQ(L"", Copy(name, name));
  auto othersMayWrite = [&](const char *name) {
    return (fs::status(root / "install" / name).permissions() & (fs::perms::group_write | fs::perms::others_write)) != fs::perms::none;
  };
  EXPECT_FALSE(othersMayWrite("UnInstall.exe"));
  EXPECT_TRUE(othersMayWrite("a.pak"));
}
#endif

TEST_F(CopyWorkerTest, WhatAKilledRunKeptAsideIsKeptForThisRun)
{
  // Killed between keeping a.txt aside and putting its copy in place, with its F line on the disc.
  setup._logs[0]->AddEarlierEntry((L"F:" + InstalledPath(L"a.txt")).Str());
  WriteFile(root / "install" / KeptName("a.txt"), "before");
  WriteFile(root / "install" / TempName("a.txt"), "cut");
  WriteFile(root / "setup" / "a.txt", "new");
  EXPECT_EQ(L"", Copy(L"a.txt", L"a.txt"));
  EXPECT_EQ("new", Installed("a.txt"));
  EXPECT_EQ("before", Installed(KeptName("a.txt").c_str()));
  EXPECT_EQ((std::vector<std::string>{"a.txt", KeptName("a.txt")}), InstallFolderNames());
  EXPECT_EQ(1u, setup._transaction.KeptAside().count(InstalledPath(L"a.txt").Str()));
}

namespace
{
/// Sets the test seam of putting a file in place ("NAME:STEP:ACTION", replacedFile.hpp) while
/// it lives.
class PlaceSeam
{
public:
  explicit PlaceSeam(const std::string &text) { Set(text); }
  ~PlaceSeam() { Set(""); }

private:
  static void Set(const std::string &text)
  {
#ifdef _WIN32
    _putenv_s("GAMESETUP_TEST_PLACE", text.c_str());
#else
    if (text.empty()) unsetenv("GAMESETUP_TEST_PLACE");
    else setenv("GAMESETUP_TEST_PLACE", text.c_str(), 1);
#endif
  }
};
} // namespace

TEST_F(CopyWorkerTest, AReplacedFileStaysWholeWhenAStepOfPuttingItsCopyInPlaceFails)
{
  // Each step fails in turn; the copy is then ignored, and the run ends well: the file from
  // before is at its name, and nothing is kept aside that the end would discard.
  WriteFile(root / "setup" / "a.txt", "new");
  for (const char *step : {"keep", "flush", "take"})
  {
    WriteFile(root / "install" / "a.txt", "old");
    std::wstring error;
    {
      PlaceSeam seam(std::string("A.TXT:") + step + ":fail");
      error = Copy(L"a.txt", L"a.txt");
    }
    EXPECT_EQ(0u, error.find((L"Cannot create " + InstalledPath(L"a.txt") + L".").Str())) << step;
    EXPECT_EQ("old", Installed("a.txt")) << step;
    EXPECT_TRUE(setup._transaction.KeptAside().empty()) << step;
    setup._transaction.DiscardKept();
    EXPECT_EQ("old", Installed("a.txt")) << step;
    EXPECT_EQ(std::vector<std::string>{"a.txt"}, InstallFolderNames()) << step;
  }
  // The seam fails only the file it names.
  PlaceSeam seam("b.txt:take:fail");
  EXPECT_EQ(L"", Copy(L"a.txt", L"a.txt"));
  EXPECT_EQ("new", Installed("a.txt"));
}

#ifndef _WIN32
TEST_F(CopyWorkerTest, AKillWhileAFileIsReplacedLeavesAWholeFileAtItsName)
{
  WriteFile(root / "setup" / "a.txt", "new");
  for (const char *step : {"keep", "flush", "take", "placed"})
  {
    fs::remove_all(root / "install");
    WriteFile(root / "install" / "a.txt", "old");
    EXPECT_EXIT(
      {
        PlaceSeam seam(std::string("a.txt:") + step + ":kill");
        Copy(L"a.txt", L"a.txt");
      },
      testing::KilledBySignal(SIGKILL), "")
      << step;
    std::string there = Installed("a.txt");
    EXPECT_TRUE(there == "old" || there == "new") << step << ": " << there;
    // What the name no longer holds is kept.
    if (there == "new")
    {
      EXPECT_EQ("old", Installed(KeptName("a.txt").c_str())) << step;
    }
  }
}

TEST_F(CopyWorkerTest, OnAVolumeWithoutSecondNamesTheReplacedFileIsKeptAsACopy)
{
  RefuseSecondNames(true);
  WriteFile(root / "setup" / "a.txt", "new");
  WriteFile(root / "install" / "a.txt", "old");
  EXPECT_EQ(L"", Copy(L"a.txt", L"a.txt"));
  RefuseSecondNames(false);
  EXPECT_EQ("new", Installed("a.txt"));
  EXPECT_EQ("old", Installed(KeptName("a.txt").c_str()));
  setup._transaction.DiscardKept();
  EXPECT_EQ(std::vector<std::string>{"a.txt"}, InstallFolderNames());
}
#endif

TEST_F(CopyWorkerTest, AKeptFileLeftByAnEarlierRunGivesWayToTheFileFoundNow)
{
  // An earlier run could not delete what it kept (in use at its end) and was not followed by a
  // restart: this run keeps the file it finds at the name instead.
  WriteFile(root / "setup" / "a.txt", "new");
  WriteFile(root / "install" / "a.txt", "repaired before");
  WriteFile(root / "install" / KeptName("a.txt"), "older");
  EXPECT_EQ(L"", Copy(L"a.txt", L"a.txt"));
  EXPECT_EQ("new", Installed("a.txt"));
  EXPECT_EQ("repaired before", Installed(KeptName("a.txt").c_str()));
  setup._transaction.DiscardKept();
  EXPECT_EQ(std::vector<std::string>{"a.txt"}, InstallFolderNames());
}

#ifdef _WIN32
TEST_F(CopyWorkerTest, AKeptFileInUseAtTheEndGoesAtTheNextRestart)
{
  const wchar_t *key = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
  const wchar_t *value = L"PendingFileRenameOperations";
  auto pending = [&]() {
    std::wstring text;
    DWORD size = 0;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, key, value, RRF_RT_REG_MULTI_SZ, nullptr, nullptr, &size) != ERROR_SUCCESS)
      return text;
    text.resize(size / sizeof(wchar_t));
    RegGetValueW(HKEY_LOCAL_MACHINE, key, value, RRF_RT_REG_MULTI_SZ, nullptr, &text[0], &size);
    return text;
  };
  std::wstring before = pending();
  WriteFile(root / "setup" / "a.txt", "new");
  WriteFile(root / "install" / "a.txt", "old");
  EXPECT_EQ(L"", Copy(L"a.txt", L"a.txt"));
  // The uninstall program running while the repair ends holds its file from before.
  FILE *held = _wfopen((root / "install" / KeptName("a.txt")).wstring().c_str(), L"rb");
  ASSERT_TRUE(held);
  RecordingFrame frame;
  setup._transaction.DiscardKept();
  fclose(held);
  std::wstring after = pending();
  // The system's list of files to delete at its start names it (in its "\??\" form).
  EXPECT_NE(std::wstring::npos, after.find(L"\\install\\a.txt.gs~o")) << WideToUtf8(after.c_str()).Data();
  bool logged = false;
  for (const std::string &text : frame.Texts())
    logged = logged || text.find("could not be deleted; it goes when Windows restarts") != std::string::npos;
  EXPECT_TRUE(logged);
  EXPECT_TRUE(setup._transaction.KeptAside().empty());
  // The prefix's list as it was.
  HKEY opened;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_SET_VALUE, &opened));
  if (before.empty()) RegDeleteValueW(opened, value);
  else
    RegSetValueExW(opened, value, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE *>(before.data()),
      static_cast<DWORD>(before.size() * sizeof(wchar_t)));
  RegCloseKey(opened);
}
#endif

#ifdef _WIN32
TEST_F(CopyWorkerTest, AFileInUseStaysAsItWas)
{
  WriteFile(root / "setup" / "a.txt", "new");
  WriteFile(root / "install" / "a.txt", "old");
  FILE *held = _wfopen((root / "install" / "a.txt").wstring().c_str(), L"rb");
  ASSERT_TRUE(held);
  std::wstring error = Copy(L"a.txt", L"a.txt");
  fclose(held);
  EXPECT_EQ(0u, error.find((L"Cannot create " + InstalledPath(L"a.txt") + L".\n").Str())) << WideToUtf8(error.c_str()).Data();
  EXPECT_EQ("old", Installed("a.txt"));
  EXPECT_EQ((std::vector<std::string>{"a.txt"}), InstallFolderNames());
  EXPECT_EQ(0, setup.Copier()._copiedBytes);
  EXPECT_TRUE(setup._transaction.KeptAside().empty());
}
#endif

TEST_F(CopyWorkerTest, TheDeepestPathInstallsWhateverItsCompanionNames)
{
  WriteFile(root / "setup" / "a.txt", "a");
  WriteFile(root / "setup" / "b.txt", "b");
  // 259 chars for the file itself; its temporary and kept-aside names pass that.
  const int limit = 259;
  int prefix = InstalledPath(L"").GetLength();
  ASSERT_LT(prefix + 10, limit);
  CStringW longest(L'n', limit - prefix), tooLong(L'n', limit - prefix + 1);
  std::string name = WideToUtf8(longest).Data();
  EXPECT_EQ(L"", Copy(L"a.txt", longest));
  EXPECT_EQ("a", Installed(name.c_str()));
  // A file of that length from before the run is kept aside under the longer name, then
  // discarded.
  CStringW earlier(L'o', limit - prefix);
  std::string earlierName = WideToUtf8(earlier).Data();
  WriteFile(root / "install" / earlierName, "old");
  EXPECT_EQ(L"", Copy(L"b.txt", earlier));
  EXPECT_EQ("b", Installed(earlierName.c_str()));
  EXPECT_EQ("old", Installed(KeptName(earlierName.c_str()).c_str()));
  setup._transaction.DiscardKept();
  EXPECT_EQ((std::vector<std::string>{name, earlierName}), InstallFolderNames());
  // One char more: the path is too long, and the message says so.
  EXPECT_FALSE(Begin(L"a.txt", tooLong));
  ASSERT_EQ(1u, platform.boxes.size());
  EXPECT_EQ(L"The path is too long (more than 259 characters): " + InstalledPath(tooLong), platform.boxes[0].text);
}

TEST_F(CopyWorkerTest, AFolderThatCannotBeCreatedStopsBeforeTheWorker)
{
  WriteFile(root / "setup" / "a.txt", "a");
  // Longer than the folder creation accepts: the message says that the path is too long.
  CStringW deep(L'd', 300);
  EXPECT_FALSE(Begin(L"a.txt", deep + L"\\a.txt"));
  EXPECT_FALSE(setup.Copier().IsRunning());
  ASSERT_EQ(1u, platform.boxes.size());
  EXPECT_EQ(L"The path is too long (more than 259 characters): " + InstalledPath(deep) + L"\\a.txt",
    platform.boxes[0].text);
  EXPECT_EQ(unsigned(MbIconError), platform.boxes[0].type);
  CStringW error;
  EXPECT_FALSE(setup.Copier().Error(error));
}

TEST_F(CopyWorkerTest, CreatePathRecordsTheLevelsItMakes)
{
  // The user made "install" and left it empty: the removal must leave it.
  fs::create_directories(root / "install");
  CStringW path = Wide(root / "install") + L"\\a\\b\\";
  EXPECT_TRUE(setup.CreatePath(LogName, path, false));
  EXPECT_TRUE(fs::is_directory(root / "install" / "a" / "b"));
  CStringWArray expected{L"D:" + Wide(root / "install" / "a"), L"D:" + Wide(root / "install" / "a" / "b")};
  EXPECT_EQ(expected, LogEntries());
  // Without a log name nothing is recorded.
  EXPECT_TRUE(setup.CreatePath(CStringW(), Wide(root / "install" / "c" / "file.txt"), true));
  EXPECT_TRUE(fs::is_directory(root / "install" / "c"));
  EXPECT_FALSE(fs::exists(root / "install" / "c" / "file.txt"));
  EXPECT_EQ(expected, LogEntries());
  // A level this installation made for a file of no log, or of another log, is still its own.
  EXPECT_TRUE(setup.CreatePath(LogName, Wide(root / "install" / "c" / "d" / "file.txt"), true));
  expected.push_back(L"D:" + Wide(root / "install" / "c"));
  expected.push_back(L"D:" + Wide(root / "install" / "c" / "d"));
  EXPECT_EQ(expected, LogEntries());
}

TEST_F(CopyWorkerTest, FoldersAnEarlierInstallationMadeAreRecordedAgain)
{
  // A reinstall over an installation that made "install" and "install\\data": its log is still
  // there (an upgrade reads it before the hand-over removes it).
  fs::create_directories(root / "install" / "data");
  fs::create_directories(root / "install" / "saves");
  WriteFile(root / "install" / "game.log",
    "Game\r\nD:" + (root / "install").string() + "\r\nD:" + (root / "install" / "data").string() + "\r\n");
  setup.ReadEarlierLogs();
  EXPECT_TRUE(setup.CreatePath(LogName, Wide(root / "install" / "data" / "a.pak"), true));
  EXPECT_TRUE(setup.CreatePath(LogName, Wide(root / "install" / "saves" / "b.sav"), true));
  EXPECT_EQ((CStringWArray{L"D:" + Wide(root / "install"), L"D:" + Wide(root / "install" / "data")}), LogEntries())
    << "a folder the earlier installation did not make stays out";
}

namespace
{
/// Appends to `run`'s copy list the item of `source` to `destination` below the install folder,
/// recorded in the one log, copied when `condition` holds.
void AddItem(CSetupObject &run, const wchar_t *source, const wchar_t *destination, const wchar_t *condition = L"")
{
  CStringWArray logs{LogName};
  auto item = std::make_unique<CSetupFileItem>(&logs);
  item->_source = source;
  item->_destination = destination;
  item->_condition = condition;
  run._fileItems.Add(std::move(item));
}

/// The copy step's run over the item list: one call after another, waiting for the worker in
/// between as the copy page does, until it leaves the step. Returns the step it leaves for.
int RunCopySteps(CSetupObject &setup)
{
  int step = StepCopy;
  for (int calls = 0; step == StepCopy && calls < 1000; ++calls)
  {
    step = RunCopyStep(setup);
    if (setup.Copier().StepWaits()) setup.Copier().WaitForStep();
  }
  return step;
}

/// Runs the copy step twice while `run`'s worker waits for the copy lock, which it takes before
/// it reads its first item: the first item goes to the worker, the second is handed over behind
/// it or waits. `whileHeld` looks at the steps' state before the worker has moved.
void StepTwiceWithTheWorkerHeld(CSetupObject &run, const std::function<void()> &whileHeld = {})
{
  std::lock_guard<SetupLock> guard(run.Copier()._lock);
  EXPECT_EQ(StepCopy, RunCopyStep(run));
  EXPECT_EQ(StepCopy, RunCopyStep(run));
  if (whileHeld) whileHeld();
}
} // namespace

TEST_F(CopyWorkerTest, TheCopyStepPutsEachFileInPlaceWhileTheWorkerWritesTheNext)
{
  WriteFile(root / "setup" / "a.txt", "a");
  WriteFile(root / "setup" / "b.txt", "b");
  WriteFile(root / "setup" / "c.txt", "c");
  fs::create_directories(root / "install" / "taken");
  AddItem(setup, L"a.txt", L"a.txt");
  // The same destination twice in a row: the second copy waits until the first is in place,
  // else it would write over the first's temporary file.
  AddItem(setup, L"b.txt", L"twice.txt");
  AddItem(setup, L"c.txt", L"twice.txt");
  // A condition on a file copied just before sees it in place.
  AddItem(setup, L"c.txt", L"c.txt", L"a.txt");
  // A folder where a file is to go: putting it in place fails, retried, then ignored.
  AddItem(setup, L"a.txt", L"taken");
  AddItem(setup, L"b.txt", L"b.txt");
  platform.answers = {IdRetry, IdIgnore};
  EXPECT_EQ(StepCopyEnd, RunCopySteps(setup));

  EXPECT_EQ("a", Installed("a.txt"));
  EXPECT_EQ("c", Installed("twice.txt"));
  EXPECT_EQ("c", Installed("c.txt"));
  EXPECT_EQ("b", Installed("b.txt"));
  EXPECT_TRUE(fs::is_directory(root / "install" / "taken"));
  EXPECT_EQ((std::vector<std::string>{"a.txt", "b.txt", "c.txt", "taken", "twice.txt"}), InstallFolderNames())
    << "no temporary file stays";
  ASSERT_EQ(2u, platform.boxes.size());
  for (const auto &box : platform.boxes)
    EXPECT_EQ(0, box.text.Find((L"Cannot create " + InstalledPath(L"taken") + L".").Str().c_str())) << box.text.Str();
  EXPECT_EQ(ResultErrorIgnored, setup._result);
  EXPECT_EQ(5u, setup._checkFileEntries.size()) << "an entry for each file put in place";
}

TEST_F(CopyWorkerTest, AConditionSeesTheFileCopiedJustBefore)
{
  // The file a condition names is the item just before: written whole, not yet in place when
  // the conditional item comes (the steps take what the worker wrote only at their next call).
  WriteFile(root / "setup" / "a.txt", "a");
  WriteFile(root / "setup" / "b.txt", "b");
  AddItem(setup, L"a.txt", L"a.txt");
  AddItem(setup, L"b.txt", L"yes.txt", L"a.txt");
  AddItem(setup, L"b.txt", L"b.txt");
  AddItem(setup, L"a.txt", L"no.txt", L"!b.txt");
  EXPECT_EQ(StepCopyEnd, RunCopySteps(setup));
  EXPECT_EQ("b", Installed("yes.txt")) << "the file it names is there";
  EXPECT_EQ((std::vector<std::string>{"a.txt", "b.txt", "yes.txt"}), InstallFolderNames())
    << "no.txt: the file its condition excludes is there";
  EXPECT_TRUE(platform.boxes.empty());
}

TEST_F(CopyWorkerTest, ACopyToTheFileTheOneBeforeGoesToWaitsForItWhicheverThreadIsFaster)
{
  // The worker writes each item whole before the steps put the one before in place: the copy
  // to the same file would write the temporary file that the one before still holds.
  WriteFile(root / "setup" / "a.txt", "a");
  WriteFile(root / "setup" / "b.txt", "b");
  AddItem(setup, L"a.txt", L"twice.txt");
  AddItem(setup, L"b.txt", L"twice.txt");
  setup._beforePlacing = [this] { WaitForWorker(setup); };
  EXPECT_EQ(StepCopyEnd, RunCopySteps(setup));
  EXPECT_EQ("b", Installed("twice.txt"));
  EXPECT_EQ(std::vector<std::string>{"twice.txt"}, InstallFolderNames()) << "no temporary file stays";
  EXPECT_TRUE(platform.boxes.empty());
  EXPECT_EQ(ResultOK, setup._result);
}

TEST_F(CopyWorkerTest, TheWorkerGoesOnToTheItemHandedOverBehindTheOneItCopies)
{
  for (const char *name : {"a.txt", "b.txt", "c.txt"}) WriteFile(root / "setup" / name, name);
  for (const wchar_t *name : {L"a.txt", L"b.txt", L"c.txt"}) AddItem(setup, name, name);
  StepTwiceWithTheWorkerHeld(setup, [this] {
    EXPECT_TRUE(setup.Copier()._next.has_value()) << "b waits behind a";
    EXPECT_TRUE(setup.Copier().StepWaits());
    EXPECT_EQ(StepCopy, RunCopyStep(setup));
    EXPECT_EQ(1, setup._fileItems.GetSize()) << "c waits in the list until b goes to the worker";
  });
  WaitForWorker(setup);
  EXPECT_TRUE(setup._transaction.WaitsForPlace(InstalledPath(L"b.txt"))) << "b written with no step in between";
  EXPECT_EQ(StepCopyEnd, RunCopySteps(setup));
  EXPECT_EQ((std::vector<std::string>{"a.txt", "b.txt", "c.txt"}), InstallFolderNames());
  EXPECT_EQ("c.txt", Installed("c.txt"));
  EXPECT_EQ(3u, setup._checkFileEntries.size());
}

TEST_F(CopyWorkerTest, AnItemThatLooksAtTheCopyInProgressWaitsForItsEnd)
{
  struct Case
  {
    const char *what;
    const wchar_t *destination; ///< the second item's destination
    const wchar_t *condition;   ///< the second item's condition
    bool otherDisc;             ///< the second item's source lies on another disc
    const char *file;           ///< the second item's file
    const char *installed;      ///< what it holds in the end
  };
  const Case cases[] = {
    {"a condition on the file it copies", L"yes.txt", L"a.txt", false, "yes.txt", "b"},
    {"the same file, spelled otherwise", L".\\a.txt", L"", false, "a.txt", "b"},
    {"a source on another disc", L"b.txt", L"", true, "b.txt", "disc b"},
  };
  WriteFile(root / "setup" / "a.txt", "a");
  WriteFile(root / "setup" / "b.txt", "b");
  WriteFile(root / "setup" / "DISC2" / "disc2.id", "");
  WriteFile(root / "setup" / "DISC2" / "b.txt", "disc b");
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.what);
    fs::current_path(home);
    fs::remove_all(root / "install");
    CSetupObject run(platform);
    run._setupFolder = setup._setupFolder;
    run._installFolder = setup._installFolder;
    run._dataModulePath = setup._dataModulePath;
    CStringWArray logs{LogName};
    run._logs.Add(std::make_unique<CSetupLogFileItem>(logs, LogName, L"UnInstall.exe", L"Game", L"Game", false));
    run._discs.Add(std::make_unique<CCdRom>(L"DISC2", L"disc2.id", L""));
    AddItem(run, L"a.txt", L"a.txt");
    AddItem(run, L"b.txt", c.destination, c.condition);
    if (c.otherDisc) run._fileItems[1]->_disc = run._discs[0];
    StepTwiceWithTheWorkerHeld(run, [&run] {
      EXPECT_FALSE(run.Copier()._next.has_value()) << "not handed over behind the copy of a.txt";
      EXPECT_EQ(1, run._fileItems.GetSize());
      EXPECT_EQ(nullptr, run._currentDisc) << "the disc in use stays while the worker reads it";
      EXPECT_TRUE(run.Copier().StepWaits());
    });
    EXPECT_EQ(StepCopyEnd, RunCopySteps(run));
    EXPECT_EQ(c.installed, Installed(c.file));
    EXPECT_TRUE(platform.discDialogs.empty());
    EXPECT_TRUE(platform.boxes.empty());
    run.Copier().Stop();
  }
}

TEST_F(CopyWorkerTest, AnItemBehindACopyThatFailedWaitsForThePlayersAnswer)
{
  WriteFile(root / "setup" / "b.txt", "b");
  for (int answer : {IdIgnore, IdAbort})
  {
    SCOPED_TRACE(answer);
    std::unique_ptr<CSetupObject> run = RunOverPlayersFile(false);
    AddItem(*run, L"missing.txt", L"missing.txt");
    AddItem(*run, L"b.txt", L"a.txt");
    StepTwiceWithTheWorkerHeld(*run, [&run] { EXPECT_TRUE(run->Copier()._next.has_value()); });
    WaitForWorker(*run);
    EXPECT_TRUE(run->Copier()._next.has_value()) << "the worker did not go on past the failure";
    EXPECT_FALSE(run->_transaction.WaitsForPlace(InstalledPath(L"a.txt")));
    EXPECT_EQ((std::vector<std::string>{"a.txt"}), InstallFolderNames());

    platform.boxes.clear();
    platform.answers = {answer};
    int end = RunCopySteps(*run);
    ASSERT_EQ(1u, platform.boxes.size());
    EXPECT_EQ(0, platform.boxes[0].text.Find(L"Cannot read ")) << platform.boxes[0].text.Str();
    if (answer == IdIgnore)
    {
      EXPECT_EQ(StepCopyEnd, end);
      EXPECT_EQ("b", Installed("a.txt")) << "the item behind is copied once the failure is ignored";
      EXPECT_EQ(ResultErrorIgnored, run->_result);
    }
    else
    {
      EXPECT_EQ(StepResult, end);
      run->Copier().Stop();
      run->ReplayUninstallLog();
      EXPECT_EQ("mine", Installed("a.txt")) << "the item behind was never copied";
      EXPECT_EQ(ResultError, run->_result);
    }
    run->Copier().Stop();
  }
}

TEST_F(CopyWorkerTest, TheFilesWrittenBeforeAFailureAreInPlaceWhenItsBoxShows)
{
  WriteFile(root / "setup" / "b.txt", "b");
  std::unique_ptr<CSetupObject> run = RunOverPlayersFile(false);
  AddItem(*run, L"b.txt", L"a.txt");
  AddItem(*run, L"missing.txt", L"missing.txt");
  StepTwiceWithTheWorkerHeld(*run);
  // The worker writes b.txt whole and fails on the next item before the steps look again.
  WaitForWorker(*run);
  std::string atBox;
  run->_beforeBox = [&] { atBox = Installed("a.txt"); };
  platform.answers = {IdAbort};
  EXPECT_EQ(StepResult, RunCopySteps(*run));
  ASSERT_EQ(1u, platform.boxes.size());
  EXPECT_EQ("b", atBox);
  run->ReplayUninstallLog();
  EXPECT_EQ("mine", Installed("a.txt")) << "the rollback puts the player's file back";
  run->Copier().Stop();
}

TEST_F(CopyWorkerTest, AnItemHandedOverAfterAFailureNotYetAnsweredWaitsBehindIt)
{
  // The worker ended with a failure between the step's look at it and the next item.
  WriteFile(root / "setup" / "a.txt", "a");
  setup.Copier()._error = L"Cannot read missing.txt.";
  ASSERT_TRUE(Begin(L"a.txt", L"a.txt"));
  EXPECT_FALSE(setup.Copier().IsRunning());
  EXPECT_TRUE(setup.Copier()._next.has_value());
  EXPECT_EQ(L"Cannot read missing.txt.", setup.Copier()._error.Str()) << "kept for the player's answer";
  EXPECT_TRUE(InstallFolderNames().empty());
}

TEST_F(CopyWorkerTest, AnItemThatFailsBehindACopyInProgressStopsItBeforeTheStepEnds)
{
  WriteFile(root / "setup" / "a.txt", "a");
  // The worker holds on to a.txt until it is asked to stop.
  setup._beforeCopy = [this] {
    for (;;)
    {
      {
        std::lock_guard<SetupLock> guard(setup.Copier()._lock);
        if (setup.Copier()._stop) return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  };
  AddItem(setup, L"a.txt", L"a.txt");
  CStringW deep(L'd', 300);
  AddItem(setup, L"a.txt", (deep + L"\\a.txt").Str().c_str());
  EXPECT_EQ(StepCopy, RunCopyStep(setup));
  EXPECT_EQ(StepResult, RunCopyStep(setup));
  EXPECT_FALSE(setup.Copier().IsRunning()) << "the rollback that follows finds no copy going on";
  EXPECT_FALSE(setup.Copier()._thread.joinable());
  ASSERT_EQ(1u, platform.boxes.size());
  EXPECT_EQ(0, platform.boxes[0].text.Find(L"The path is too long")) << platform.boxes[0].text.Str();
  EXPECT_TRUE(InstallFolderNames().empty());
}

TEST_F(CopyWorkerTest, AReplacedFileKeptAsideGoesOnceTheInstallationIsKept)
{
  WriteFile(root / "setup" / "a.txt", "new");
  for (int result : {ResultOK, ResultErrorIgnored})
  {
    SCOPED_TRACE(result);
    WriteFile(root / "install" / "a.txt", "old");
    std::unique_ptr<CSetupObject> owned = NewRun();
    CSetupObject &run = *owned;
    AddItem(run, L"a.txt", L"a.txt");
    EXPECT_EQ(StepCopyEnd, RunCopySteps(run));
    EXPECT_EQ("old", Installed(KeptName("a.txt").c_str())) << "kept for a rollback until the end";
    run._result = result;
    EXPECT_EQ(StepDone, run.RunStep(StepResult));
    EXPECT_EQ("new", Installed("a.txt"));
    EXPECT_EQ(std::vector<std::string>{"a.txt"}, InstallFolderNames()) << "the file from before is gone";
  }
}

TEST_F(CopyWorkerTest, ACopyNotYetInPlaceGoesWithTheRollback)
{
  WriteFile(root / "setup" / "a.txt", "a");
  fs::create_directories(root / "install" / "taken");
  AddItem(setup, L"a.txt", L"taken");
  platform.answers = {IdAbort};
  EXPECT_EQ(StepResult, RunCopySteps(setup));
  EXPECT_EQ(ResultError, setup._result);
  EXPECT_TRUE(fs::exists(root / "install" / TempName("taken"))) << "kept for a retry until the rollback";
  setup.ReplayUninstallLog();
  EXPECT_FALSE(fs::exists(root / "install" / TempName("taken")));
  EXPECT_TRUE(fs::is_directory(root / "install" / "taken")) << "what was there before stays";
}

TEST_F(CopyWorkerTest, TwoSpellingsOfOneFileKeepThePlayersFileForTheRollback)
{
  struct Spellings
  {
    const wchar_t *players; ///< the file there before
    const wchar_t *first;   ///< the first item's destination
    const wchar_t *second;  ///< the second item's: the same file spelled otherwise
  };
  const Spellings cases[] = {
    {L"a.txt", L"a.txt", L".\\a.txt"},
    {L"b.txt", L".\\b.txt", L"b.txt"},
    {L"c.txt", L"c.txt", L"./c.txt"},
#ifdef _WIN32
    {L"d.txt", L"d.txt", L"D.TXT"},
    {L"\u00e4.txt", L"\u00c4.TXT", L"\u00e4.txt"},
#endif
  };
  WriteFile(root / "setup" / "first.txt", "first");
  WriteFile(root / "setup" / "second.txt", "second");
  for (const Spellings &c : cases)
  {
    SCOPED_TRACE(WideToUtf8(CStringW(c.first) + L" then " + c.second).Data());
    WriteFile(root / "install" / fs::path(c.players), "old");
    // A run of its own for each case: what one run kept aside or put in place is its own.
    CSetupObject run(platform);
    run._setupFolder = setup._setupFolder;
    run._installFolder = setup._installFolder;
    CStringWArray logs{LogName};
    run._logs.Add(std::make_unique<CSetupLogFileItem>(logs, LogName, L"UnInstall.exe", L"Game", L"Game", false));
    // Both copies, then a failure: the source of the third item is missing.
    for (auto item : {std::make_pair(L"first.txt", c.first), std::make_pair(L"second.txt", c.second),
           std::make_pair(L"missing.txt", L"never.txt")})
    {
      auto added = std::make_unique<CSetupFileItem>(&logs);
      added->_source = item.first;
      added->_destination = item.second;
      run._fileItems.Add(std::move(added));
    }
    platform.answers = {IdAbort};
    EXPECT_EQ(StepResult, RunCopySteps(run));
    EXPECT_EQ("second", ReadFile(root / "install" / fs::path(c.players))) << "both copies went to the one file";
    run.ReplayUninstallLog();
    EXPECT_EQ("old", ReadFile(root / "install" / fs::path(c.players))) << "the player's file is back";
    EXPECT_TRUE(run._transaction.KeptAside().empty());
    run.Copier().Stop();
  }
  EXPECT_EQ(static_cast<std::ptrdiff_t>(std::size(cases)),
    std::distance(fs::directory_iterator(root / "install"), fs::directory_iterator()))
    << "nothing but the players' files stays";
}

TEST_F(CopyWorkerTest, TheRollbackLeavesAFileAtADestinationThatNoCopyOfTheRunTook)
{
  // The player's own a.txt lies where an item goes. The run copies new.txt, then that item,
  // whose file never takes the name, then an item whose source is missing; the player aborts.
  // The item's F or E line went into the log before its copy: the rollback takes new.txt and
  // leaves a.txt as it was, unless the run had kept it aside (then it is put back).
  struct Road
  {
    const char *name;
    const wchar_t *source;    ///< the item's source; "missing.txt" cannot be read
    uint8_t volume;
    const wchar_t *condition;
    const char *seam;         ///< the seam of putting a file in place while the run copies
    bool badCrc;              ///< the CRC list expects other bytes of the source
    std::deque<int> answers;  ///< to the boxes, the last one Abort
    bool runApp;              ///< the item is also a run-after program of the script
    bool earlierLog;          ///< an earlier log of this name lists the item (a killed run's copy)
  };
  const Road roads[] = {
    {"a source that cannot be read", L"missing.txt", VolumePlainFile, L"", "", false, {IdAbort}, false, false},
    {"retried, then aborted", L"missing.txt", VolumePlainFile, L"", "", false, {IdRetry, IdAbort}, false, false},
    {"ignored, then a later item fails", L"missing.txt", VolumePlainFile, L"", "", false, {IdIgnore, IdAbort}, false, false},
    {"an item under a condition (E line)", L"missing.txt", VolumePlainFile, L"!none.cfg", "", false, {IdAbort}, false, false},
    {"a bank entry that is missing", L"absent.bin", 1, L"", "", false, {IdOk}, false, false},
    {"the copy cannot keep the file aside", L"new.txt", VolumePlainFile, L"", "a.txt:keep:fail", false, {IdAbort}, false, false},
    {"the copy cannot take the name", L"new.txt", VolumePlainFile, L"", "a.txt:take:fail", false, {IdAbort}, false, false},
    {"the copy cannot take the name, ignored", L"new.txt", VolumePlainFile, L"", "a.txt:take:fail", false,
      {IdIgnore, IdAbort}, false, false},
    {"a CRC mismatch whose copy cannot take the name", L"crc.txt", VolumePlainFile, L"", "a.txt:take:fail", true,
      {IdAbort}, false, false},
    {"a CRC mismatch, its copy in place", L"crc.txt", VolumePlainFile, L"", "", true, {IdAbort}, false, false},
    {"a run-after program", L"missing.txt", VolumePlainFile, L"", "", false, {IdAbort}, true, false},
    {"a file an earlier log lists", L"missing.txt", VolumePlainFile, L"", "", false, {IdAbort}, false, true},
  };
  RecordingFrame frame;
  WriteFile(root / "setup" / "new.txt", "new");
  WriteFile(root / "setup" / "crc.txt", "crc");
  WriteModule("program", {BankWriter().Stored("other.bin", "other").Build()});
  for (const Road &road : roads)
  {
    SCOPED_TRACE(road.name);
    std::unique_ptr<CSetupObject> fresh = RunOverPlayersFile(road.earlierLog);
    CSetupObject &run = *fresh;
    CStringWArray logs{LogName};
    if (road.badCrc) run._crcList.Add("crc.txt", 7, CCrc32().Compute("crc", 3) + 1);
    if (road.runApp)
    {
      auto app = std::make_unique<CSetupFileItem>();
      app->_destination = L"a.txt";
      run._runApps.Add(std::move(app));
    }
    struct Item
    {
      const wchar_t *source, *destination, *condition;
      uint8_t volume;
    };
    for (const Item &item : {Item{L"new.txt", L"b.txt", L"", VolumePlainFile},
           Item{road.source, L"a.txt", road.condition, road.volume},
           Item{L"missing.txt", L"never.txt", L"", VolumePlainFile}})
    {
      auto added = std::make_unique<CSetupFileItem>(&logs);
      added->_source = item.source;
      added->_destination = item.destination;
      added->_condition = item.condition;
      added->_volume = item.volume;
      run._fileItems.Add(std::move(added));
    }
    platform.answers = road.answers;
    platform.boxes.clear();
    {
      PlaceSeam seam(road.seam);
      EXPECT_EQ(StepResult, RunCopySteps(run));
    }
    EXPECT_EQ(ResultError, run._result);
    EXPECT_TRUE(platform.answers.empty()) << "every answer was asked for";
    const CStringWArray &entries = run._logs[0]->_entries;
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(),
      [&](const CStringW &entry) { return entry.Right(6) == L"\\a.txt"; })) << "the item's line is in the log";
    run.ReplayUninstallLog();
    run.Copier().Stop();
    EXPECT_EQ("mine", Installed("a.txt"));
    EXPECT_EQ(std::vector<std::string>{"a.txt"}, InstallFolderNames()) << "this run's own files went";
  }
}

TEST_F(CopyWorkerTest, TheFinishedLogLeavesOutAnIgnoredCopyThatNeverTookThePlayersFile)
{
  // The player's own a.txt lies where an item goes; its copy fails and the player ignores it.
  // The installation ends, and its finished log must not name a.txt: the removal would take it.
  struct Road
  {
    const char *name;
    const wchar_t *source;    ///< the item's source; "missing.txt" cannot be read
    const wchar_t *condition;
    const char *seam;         ///< the seam of putting a file in place while the run copies
    bool earlierLog;          ///< an earlier log of this name lists a.txt (the game's file)
    bool copiedAgain;         ///< a later item copies a.txt whole
    bool listed;              ///< the finished log names a.txt
  };
  const Road roads[] = {
    {"a source that cannot be read", L"missing.txt", L"", "", false, false, false},
    {"an item under a condition (E line)", L"missing.txt", L"!none.cfg", "", false, false, false},
    {"the copy cannot take the name", L"new.txt", L"", "a.txt:take:fail", false, false, false},
    {"a file an earlier log lists", L"missing.txt", L"", "", true, false, true},
    {"a later item copies it", L"missing.txt", L"", "", false, true, true},
  };
  RecordingFrame frame;
  WriteFile(root / "setup" / "new.txt", "new");
  const std::string named = ":" + std::string(WideToUtf8(InstalledPath(L"a.txt")).Data()) + "\r\n";
  for (const Road &road : roads)
  {
    SCOPED_TRACE(road.name);
    std::unique_ptr<CSetupObject> fresh = RunOverPlayersFile(road.earlierLog);
    CSetupObject &run = *fresh;
    CStringWArray logs{LogName};
    std::vector<std::pair<const wchar_t *, const wchar_t *>> items{{L"new.txt", L"b.txt"}, {road.source, L"a.txt"}};
    if (road.copiedAgain) items.push_back({L"new.txt", L"a.txt"});
    for (const auto &item : items)
    {
      auto added = std::make_unique<CSetupFileItem>(&logs);
      added->_source = item.first;
      added->_destination = item.second;
      if (item.first == road.source) added->_condition = road.condition;
      run._fileItems.Add(std::move(added));
    }
    platform.answers = {IdIgnore};
    platform.boxes.clear();
    {
      PlaceSeam seam(road.seam);
      EXPECT_EQ(StepCopyEnd, RunCopySteps(run));
    }
    EXPECT_EQ(ResultErrorIgnored, run._result);
    EXPECT_TRUE(platform.answers.empty()) << "the failure was asked about";
    run.WriteUninstallLogs();
    run.Copier().Stop();
    std::string log = ReadFile(root / "install" / WideToUtf8(LogName).Data());
    EXPECT_EQ(road.listed, log.find(named) != std::string::npos) << log;
    EXPECT_NE(std::string::npos, log.find(":" + std::string(WideToUtf8(InstalledPath(L"b.txt")).Data()) + "\r\n"))
      << "the file this run put in place stays listed";
    EXPECT_EQ(road.copiedAgain ? "new" : "mine", Installed("a.txt"));
  }
}

TEST_F(CopyWorkerTest, ACopyWaitsForTheOneBeforeToTheSameFileHoweverSpelled)
{
  // Both would write the one temporary file. The worker has just left it, going on with the
  // next item, and the steps have not taken it yet.
  setup._transaction.Written(std::make_shared<WrittenCopy>(InstalledPath(L"a.txt"), InstalledPath(L"a.txt.tmp"), L"", false));
  for (const wchar_t *spelling : {L"a.txt", L".\\a.txt", L"./a.txt", L"x\\..\\a.txt", L"A.TXT"})
    EXPECT_TRUE(setup._transaction.WaitsForPlace(InstalledPath(spelling))) << WideToUtf8(spelling).Data();
  EXPECT_FALSE(setup._transaction.WaitsForPlace(InstalledPath(L"b.txt")));
  setup._transaction.DropAll();
}

#ifndef _WIN32
// A program runs from the file a repair replaces (the stub of Windows' rule, runningProgramPosix.hpp).
TEST_F(CopyWorkerTest, ARunningProgramsFileAsksToCloseTheProgramThenARetryReplacesIt)
{
  struct Case
  {
    const wchar_t *program; ///< as the system names it; empty when it cannot
    std::wstring box;
  } cases[] = {
    {L"Sample Game", L" is in use by Sample Game. Close Sample Game, then choose Retry."},
    {L"", L" is in use by a program that runs from it. Close that program, then choose Retry."},
  };
  WriteFile(root / "setup" / "Game.exe", "new");
  for (const Case &c : cases)
  {
    WriteFile(root / "install" / "Game.exe", "old");
    std::unique_ptr<CSetupObject> owned = NewRun();
    CSetupObject &run = *owned;
    AddItem(run, L"Game.exe", L"Game.exe");
    RunProgramFrom(InstalledPath(L"Game.exe"), c.program);
    platform.boxes.clear();
    platform.answers = {IdRetry};
    // The player closes the program while the box shows, then retries. The kept name that the
    // program held too is deleted at the restart, never left behind.
    platform.onBox = [&](const CStringW &) {
      EXPECT_EQ("old", Installed("Game.exe"));
      std::vector<std::wstring> atRestart = TakeFilesDeletedAtRestart();
      EXPECT_FALSE(atRestart.empty());
      for (const std::wstring &file : atRestart) EXPECT_EQ(KeptAsidePath(InstalledPath(L"Game.exe")), file);
      EndPrograms();
    };
    EXPECT_EQ(StepCopyEnd, RunCopySteps(run));
    platform.onBox = nullptr;
    ASSERT_EQ(1u, platform.boxes.size());
    EXPECT_EQ(InstalledPath(L"Game.exe").Str() + c.box, platform.boxes[0].text.Str());
    EXPECT_EQ("new", Installed("Game.exe"));
    EXPECT_EQ("old", Installed(KeptName("Game.exe").c_str()));
    EXPECT_TRUE(TakeFilesDeletedAtRestart().empty());
    run._result = ResultOK;
    EXPECT_EQ(StepDone, run.RunStep(StepResult));
    EXPECT_EQ(std::vector<std::string>{"Game.exe"}, InstallFolderNames());
  }
}

TEST_F(CopyWorkerTest, ASilentRunRenamesARunningProgramsFileAsideForItsCopy)
{
  WriteFile(root / "setup" / "Game.exe", "new");
  WriteFile(root / "install" / "Game.exe", "old");
  setup._silent = true;
  RunProgramFrom(InstalledPath(L"Game.exe"), L"Sample Game");
  EXPECT_EQ(L"", Copy(L"Game.exe", L"Game.exe"));
  EXPECT_EQ("new", Installed("Game.exe"));
  // Kept for the rollback (or the next run, after a kill) under its kept name; the name it was
  // renamed to goes when the program has ended, at the restart.
  EXPECT_EQ("old", Installed(KeptName("Game.exe").c_str()));
  std::wstring aside = KeptAsidePath(InstalledPath(L"Game.exe"), 1);
  EXPECT_EQ(std::vector<std::wstring>{aside}, TakeFilesDeletedAtRestart());
  // The rollback puts it back at its name, which the running program never left.
  UninstallLine line;
  ASSERT_TRUE(ParseUninstallLine(L"F:" + InstalledPath(L"Game.exe"), line));
  EXPECT_TRUE(setup._transaction.PutBack(line));
  EXPECT_EQ("old", Installed("Game.exe"));
  EndPrograms();
  EXPECT_TRUE(setup._transaction.NotPutBack().empty());
}

TEST_F(CopyWorkerTest, AKeptNameHeldByAnotherProgramGivesTheNextRepairAnotherName)
{
  // The first repair's kept Game.exe.gs~o is held (a scanner) and goes at the next restart; a
  // second repair comes before it.
  WriteFile(root / "setup" / "Game.exe", "new");
  WriteFile(root / "install" / "Game.exe", "repaired");
  WriteFile(root / "install" / KeptName("Game.exe"), "held");
  RunProgramFrom(InstalledPath(L"Game.exe.gs~o"), L"Scanner");
  EXPECT_EQ(L"", Copy(L"Game.exe", L"Game.exe"));
  EXPECT_EQ("new", Installed("Game.exe"));
  EXPECT_EQ("repaired", Installed((KeptName("Game.exe") + "1").c_str()));
  setup._transaction.DiscardKept();
  EndPrograms();
  EXPECT_EQ((std::vector<std::string>{"Game.exe", KeptName("Game.exe")}), InstallFolderNames());
}
#endif

TEST_F(CopyWorkerTest, AFileTheRollbackCannotPutBackIsNamedAndGoesBackWithTheNextRun)
{
  WriteFile(root / "setup" / "a.txt", "new");
  WriteFile(root / "install" / "a.txt", "old");
  ASSERT_TRUE(Begin(L"a.txt", L"a.txt"));
  EXPECT_EQ(L"", Wait());
  RecordingFrame frame;
  {
    PlaceSeam seam("a.txt:back:fail");
    setup._result = ResultError;
    EXPECT_EQ(StepDone, setup.RunStep(StepResult));
  }
  EXPECT_EQ("new", Installed("a.txt"));
  EXPECT_EQ("old", Installed("a.txt.gs~b")) << "kept until it is back";
  bool logged = false;
  for (const std::string &text : frame.Texts())
    logged = logged || text.find("could not be put back; it is kept as") != std::string::npos;
  EXPECT_TRUE(logged);
  ASSERT_EQ(2u, platform.boxes.size());
  EXPECT_EQ(L"The installation failed.", platform.boxes[0].text);
  EXPECT_NE(std::wstring::npos, platform.boxes[1].text.Str().find(L"could not be put back")) << platform.boxes[1].text.Str();
  EXPECT_NE(std::wstring::npos, platform.boxes[1].text.Str().find(L"\n" + InstalledPath(L"a.txt").Str()));

  // The next run keeps the file from before aside, and its rollback puts that back.
  std::unique_ptr<CSetupObject> next = RunOverPlayersFile(true);
  WriteFile(root / "install" / "a.txt", "new");
  WriteFile(root / "install" / "a.txt.gs~b", "old");
  next->_setupFolder = setup._setupFolder;
  AddItem(*next, L"a.txt", L"a.txt");
  EXPECT_EQ(StepCopyEnd, RunCopySteps(*next));
  EXPECT_EQ("old", Installed(KeptName("a.txt").c_str()));
  next->ReplayUninstallLog();
  EXPECT_EQ("old", Installed("a.txt"));
  EXPECT_EQ(std::vector<std::string>{"a.txt"}, InstallFolderNames());
}
