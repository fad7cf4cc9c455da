// The Windows body of CreateFreshFile over a model of one folder under Windows' rules, which Wine
// does not keep: a file's owner and access list (a file that exists keeps its own when it is
// opened again), who may open it for writing and when, junctions and links at a name (followed
// unless the call asks for the link itself), a second name of a file. A user of the folder
// moves after every call the body makes.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Setup/Common/durableFile.hpp"
#include "Setup/Common/durableFileTestingWin32.hpp"
#include "Setup/WinApp/fileAccessList.hpp"

namespace
{
const char PlayerSid[] = "S-1-5-21-1-2-3-1001";

/// A file of the model: its bytes stand for nothing, its owner and list for everything.
struct ModelFile
{
  FileAccessList list;
  int names = 0;
  bool made = false; ///< created by the calls under test
};

/// What a name of the folder holds.
struct ModelName
{
  enum Kind
  {
    File,     ///< a name of files[file]
    Folder,   ///< a folder that holds something
    Link,     ///< a symbolic link to the file name `target`
    Junction, ///< a junction to the folder `target`
  } kind;
  size_t file = 0;
  std::wstring target;
};

/// The list that a folder made below a drive's root passes on: every user may change its files.
FileAccessList InheritedList()
{
  FileAccessList list;
  list.owner = AdministratorsSid;
  list.hasList = true;
  list.entries = {{AccessAllowed, 0x1F01FF, AdministratorsSid, false}, {AccessAllowed, 0x1301BF, UsersSid, false}};
  return list;
}

class WindowsFolder
{
public:
  std::map<std::wstring, ModelName> names;
  std::vector<ModelFile> files;
  std::map<HANDLE, size_t> handles;        ///< ours, open
  std::function<void(const char *call)> user; ///< the user's move after each call

  /// Makes a file of `owner` and `list` under `name`.
  size_t AddFile(const std::wstring &name, const FileAccessList &list)
  {
    files.push_back(ModelFile{list, 1});
    names[name] = ModelName{ModelName::File, files.size() - 1, L""};
    return files.size() - 1;
  }
  /// The file a name leads to, following links as an ordinary open does; files.size() when none.
  size_t Resolve(const std::wstring &name) const
  {
    auto at = names.find(name);
    if (at != names.end() && at->second.kind == ModelName::Link) at = names.find(at->second.target);
    return at != names.end() && at->second.kind == ModelName::File ? at->second.file : files.size();
  }
  /// True when a user could open the file at `name` for writing now: its list lets others
  /// change it, and no handle of ours that shares no writing is open on it.
  bool UserCanWrite(const std::wstring &name) const
  {
    size_t file = Resolve(name);
    if (file == files.size() || OnlyAdministratorsCanChange(files[file].list)) return false;
    for (const auto &open : handles)
      if (open.second == file) return false;
    return true;
  }

  DWORD Attributes(LPCWSTR name)
  {
    auto at = names.find(name);
    DWORD answer = INVALID_FILE_ATTRIBUTES;
    if (at == names.end()) SetLastError(ERROR_FILE_NOT_FOUND);
    else if (at->second.kind == ModelName::File) answer = FILE_ATTRIBUTE_ARCHIVE;
    else if (at->second.kind == ModelName::Folder) answer = FILE_ATTRIBUTE_DIRECTORY;
    else if (at->second.kind == ModelName::Link) answer = FILE_ATTRIBUTE_REPARSE_POINT;
    else answer = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
    return Moved("GetFileAttributesW", answer);
  }
  BOOL Delete(LPCWSTR name)
  {
    auto at = names.find(name);
    if (at == names.end()) return Failed("DeleteFileW", ERROR_FILE_NOT_FOUND);
    // Folders and junctions are removed as folders.
    if (at->second.kind == ModelName::Folder || at->second.kind == ModelName::Junction)
      return Failed("DeleteFileW", ERROR_ACCESS_DENIED);
    if (at->second.kind == ModelName::File) --files[at->second.file].names;
    names.erase(at);
    return Moved("DeleteFileW", TRUE);
  }
  BOOL RemoveFolder(LPCWSTR name)
  {
    auto at = names.find(name);
    if (at == names.end()) return Failed("RemoveDirectoryW", ERROR_FILE_NOT_FOUND);
    if (at->second.kind == ModelName::Folder) return Failed("RemoveDirectoryW", ERROR_DIR_NOT_EMPTY);
    if (at->second.kind != ModelName::Junction) return Failed("RemoveDirectoryW", ERROR_DIRECTORY);
    // The junction itself; its folder keeps what it holds.
    names.erase(at);
    return Moved("RemoveDirectoryW", TRUE);
  }
  HANDLE Create(LPCWSTR path, DWORD disposition, DWORD flags, LPSECURITY_ATTRIBUTES security)
  {
    std::wstring name = path;
    auto at = names.find(name);
    if (at != names.end() && !(flags & FILE_FLAG_OPEN_REPARSE_POINT) && at->second.kind != ModelName::File &&
        at->second.kind != ModelName::Folder)
    {
      name = at->second.target;
      at = names.find(name);
    }
    size_t file = files.size();
    if (at != names.end())
    {
      if (disposition == CREATE_NEW || at->second.kind != ModelName::File)
      {
        Failed("CreateFileW", disposition == CREATE_NEW ? ERROR_FILE_EXISTS : ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
      }
      // A file that exists keeps its owner and list: the caller's descriptor is not applied.
      file = at->second.file;
    }
    else
    {
      FileAccessList list = InheritedList();
      if (security && security->lpSecurityDescriptor)
      {
        EXPECT_TRUE(Win32DescriptorAccessList(security->lpSecurityDescriptor, list));
      }
      file = AddFile(name, list);
      files[file].made = true;
    }
    HANDLE handle = reinterpret_cast<HANDLE>(static_cast<intptr_t>(0x1000 + 4 * handles.size()));
    handles[handle] = file;
    return Moved("CreateFileW", handle);
  }

private:
  template <class Answer> Answer Moved(const char *call, Answer answer)
  {
    DWORD error = GetLastError();
    if (user) user(call);
    SetLastError(error);
    return answer;
  }
  BOOL Failed(const char *call, DWORD error)
  {
    SetLastError(error);
    return Moved(call, FALSE);
  }
};

WindowsFolder *Folder = nullptr;

DWORD WINAPI ModelAttributes(LPCWSTR name) { return Folder->Attributes(name); }
BOOL WINAPI ModelDelete(LPCWSTR name) { return Folder->Delete(name); }
BOOL WINAPI ModelRemoveFolder(LPCWSTR name) { return Folder->RemoveFolder(name); }
HANDLE WINAPI ModelCreate(LPCWSTR name, DWORD, DWORD, LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flags, HANDLE)
{
  return Folder->Create(name, disposition, flags, security);
}
const FreshFileCalls ModelCalls = {ModelAttributes, ModelDelete, ModelRemoveFolder, ModelCreate};

const std::wstring Log = L"C:\\Games\\Game\\UnInstall.log.new";
const std::wstring Victim = L"C:\\Users\\Public\\victim.dat";
const std::wstring Elsewhere = L"C:\\Windows\\System32\\planted.dll";

class FreshFileTest : public testing::Test
{
protected:
  /// Also between the rows of a table: a folder holding the victim only.
  void SetUp() override
  {
    folder = WindowsFolder();
    Folder = &folder;
    UseFreshFileCalls(&ModelCalls);
    FileAccessList system = InheritedList();
    system.owner = SystemSid;
    system.entries = {{AccessAllowed, 0x1F01FF, SystemSid, false}};
    victim = folder.AddFile(Victim, system);
  }
  void TearDown() override { UseFreshFileCalls(nullptr); }

  /// Makes the file new; its model index (files.size() when the call failed).
  size_t Make(FreshFileAccess access, unsigned long &error)
  {
    intptr_t handle = -1;
    error = CreateFreshFile(Log.c_str(), access, handle);
    if (error) return folder.files.size();
    size_t file = folder.handles.at(reinterpret_cast<HANDLE>(handle));
    EXPECT_EQ(file, folder.Resolve(Log));
    return file;
  }
  /// True when the victim is as it was: one name, the system's list.
  bool VictimUntouched() const
  {
    const ModelFile &file = folder.files[victim];
    return folder.Resolve(Victim) == victim && file.names == 1 && file.list.owner == SystemSid;
  }

  WindowsFolder folder;
  size_t victim = 0;
};
} // namespace

TEST_F(FreshFileTest, ALogHasTheAdministratorsListFromItsCreationWhateverLayAtItsName)
{
  FileAccessList players = InheritedList();
  players.owner = PlayerSid;
  const struct
  {
    const char *what;
    std::function<void(WindowsFolder &)> plant;
  } cases[] = {
    {"nothing", [](WindowsFolder &) {}},
    {"a player's own file", [&](WindowsFolder &f) { f.AddFile(Log, players); }},
    {"a second name of another file", [](WindowsFolder &f) {
       f.names[Log] = f.names[Victim];
       ++f.files[f.names[Victim].file].names;
     }},
    {"a link to another file", [](WindowsFolder &f) { f.names[Log] = ModelName{ModelName::Link, 0, Victim}; }},
    {"a link to where a file would be made", [](WindowsFolder &f) { f.names[Log] = ModelName{ModelName::Link, 0, Elsewhere}; }},
    {"a junction to a folder", [](WindowsFolder &f) {
       f.names[L"C:\\Users\\Public\\saves"] = ModelName{ModelName::Folder, 0, L""};
       f.names[Log] = ModelName{ModelName::Junction, 0, L"C:\\Users\\Public\\saves"};
     }},
  };
  for (const auto &row : cases)
  {
    SCOPED_TRACE(row.what);
    SetUp();
    row.plant(folder);
    // The user tries to open the log for writing after every call.
    std::vector<std::string> openedAfter;
    folder.user = [&](const char *call) {
      size_t at = folder.Resolve(Log);
      if (at < folder.files.size() && folder.files[at].made && folder.UserCanWrite(Log)) openedAfter.push_back(call);
    };
    unsigned long error = 0;
    size_t file = Make(FreshFileAccess::AdministratorsOnly, error);
    ASSERT_EQ(0u, error);
    EXPECT_TRUE(OnlyAdministratorsCanChange(folder.files[file].list));
    EXPECT_EQ(1, folder.files[file].names) << "a file of its own";
    EXPECT_NE(victim, file);
    folder.handles.clear();
    EXPECT_FALSE(folder.UserCanWrite(Log)) << "once closed";
    EXPECT_EQ(std::vector<std::string>{}, openedAfter);
    EXPECT_TRUE(VictimUntouched());
    EXPECT_FALSE(folder.names.count(Elsewhere)) << "nothing made where a link led";
    if (folder.names.count(L"C:\\Users\\Public\\saves"))
    {
      EXPECT_EQ(ModelName::Folder, folder.names[L"C:\\Users\\Public\\saves"].kind) << "the junction's folder stays";
    }
  }
}

TEST_F(FreshFileTest, ALinkPlantedAfterTheNameWasClearedIsRefusedNotFollowed)
{
  for (FreshFileAccess access : {FreshFileAccess::AdministratorsOnly, FreshFileAccess::Inherited})
  {
    SetUp();
    folder.user = [&](const char *call) {
      if (std::string(call) == "DeleteFileW" || std::string(call) == "GetFileAttributesW")
        folder.names[Log] = ModelName{ModelName::Link, 0, Elsewhere};
    };
    unsigned long error = 0;
    Make(access, error);
    EXPECT_EQ(static_cast<unsigned long>(ERROR_FILE_EXISTS), error);
    EXPECT_FALSE(folder.names.count(Elsewhere)) << "nothing made where the link led";
    EXPECT_EQ(ModelName::Link, folder.names[Log].kind) << "the user's link stays, unused";
  }
}

TEST_F(FreshFileTest, ACopyKeepsTheFoldersListAndWhatWillNotGoIsRefused)
{
  unsigned long error = 0;
  size_t file = Make(FreshFileAccess::Inherited, error);
  ASSERT_EQ(0u, error);
  EXPECT_FALSE(OnlyAdministratorsCanChange(folder.files[file].list)) << "the folder's list, as the game's files";
  EXPECT_FALSE(folder.UserCanWrite(Log)) << "not while it is written";

  // A folder stays; so does the victim.
  SetUp();
  folder.names[Log] = ModelName{ModelName::Folder, 0, L""};
  folder.user = [&](const char *call) { EXPECT_STRNE("RemoveDirectoryW", call) << "the folder is the user's"; };
  Make(FreshFileAccess::AdministratorsOnly, error);
  EXPECT_EQ(static_cast<unsigned long>(ERROR_ALREADY_EXISTS), error);
  EXPECT_EQ(ModelName::Folder, folder.names[Log].kind);
  EXPECT_TRUE(VictimUntouched());
}
