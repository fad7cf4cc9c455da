// The Windows body of CopyWholeFile over a model of a volume without second names (FAT) under
// Windows' rules, which Wine run as root does not keep: CopyFileW gives the copy the file's
// attributes, and a read-only file opens for no writing and is deleted by no DeleteFileW.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Setup/Common/replacedFileSystem.hpp"
#include "Setup/Common/replacedFileSystemTestingWin32.hpp"

namespace
{
/// A file of the model: its bytes, its attributes, and whether they reached the disc.
struct ModelFile
{
  std::string bytes;
  DWORD attributes = FILE_ATTRIBUTE_ARCHIVE;
  bool flushed = false;
};

class FatVolume
{
public:
  std::map<std::wstring, ModelFile> files;
  DWORD flushError = 0; ///< what every flush fails with (0: none)

  BOOL Copy(LPCWSTR from, LPCWSTR to, BOOL failIfThere)
  {
    auto source = files.find(from);
    if (source == files.end()) return Failed(ERROR_FILE_NOT_FOUND);
    auto there = files.find(to);
    if (there != files.end() && (failIfThere || (there->second.attributes & FILE_ATTRIBUTE_READONLY)))
      return Failed(failIfThere ? ERROR_FILE_EXISTS : ERROR_ACCESS_DENIED);
    // The copy's bytes are in the cache only.
    files[to] = ModelFile{source->second.bytes, source->second.attributes | FILE_ATTRIBUTE_ARCHIVE, false};
    return TRUE;
  }
  BOOL SetAttributes(LPCWSTR name, DWORD attributes)
  {
    auto at = files.find(name);
    if (at == files.end()) return Failed(ERROR_FILE_NOT_FOUND);
    at->second.attributes = attributes;
    return TRUE;
  }
  HANDLE Open(LPCWSTR name, DWORD access, DWORD disposition)
  {
    auto at = files.find(name);
    DWORD error = 0;
    if (disposition != OPEN_EXISTING) error = ERROR_INVALID_PARAMETER; // the body opens only what it copied
    else if (at == files.end()) error = ERROR_FILE_NOT_FOUND;
    else if ((access & GENERIC_WRITE) && (at->second.attributes & FILE_ATTRIBUTE_READONLY)) error = ERROR_ACCESS_DENIED;
    if (error)
    {
      SetLastError(error);
      return INVALID_HANDLE_VALUE;
    }
    HANDLE handle = reinterpret_cast<HANDLE>(static_cast<intptr_t>(0x1000 + 4 * ++_handlesMade));
    _open[handle] = {name, (access & GENERIC_WRITE) != 0};
    return handle;
  }
  BOOL Flush(HANDLE handle)
  {
    auto at = _open.find(handle);
    if (at == _open.end()) return Failed(ERROR_INVALID_HANDLE);
    if (!at->second.writing) return Failed(ERROR_ACCESS_DENIED);
    if (flushError) return Failed(flushError);
    files.at(at->second.name).flushed = true;
    return TRUE;
  }
  BOOL Close(HANDLE handle) { return _open.erase(handle) ? TRUE : Failed(ERROR_INVALID_HANDLE); }
  BOOL Delete(LPCWSTR name)
  {
    auto at = files.find(name);
    if (at == files.end()) return Failed(ERROR_FILE_NOT_FOUND);
    if (at->second.attributes & FILE_ATTRIBUTE_READONLY) return Failed(ERROR_ACCESS_DENIED);
    for (const auto &open : _open)
      if (open.second.name == name) return Failed(ERROR_SHARING_VIOLATION);
    files.erase(at);
    return TRUE;
  }
  /// True when no handle the calls opened is left open.
  bool AllClosed() const { return _open.empty(); }

private:
  struct OpenFile
  {
    std::wstring name;
    bool writing;
  };
  static BOOL Failed(DWORD error)
  {
    SetLastError(error);
    return FALSE;
  }
  std::map<HANDLE, OpenFile> _open;
  int _handlesMade = 0;
};

FatVolume *Volume = nullptr;

BOOL WINAPI ModelCopy(LPCWSTR from, LPCWSTR to, BOOL failIfThere) { return Volume->Copy(from, to, failIfThere); }
BOOL WINAPI ModelSetAttributes(LPCWSTR name, DWORD attributes) { return Volume->SetAttributes(name, attributes); }
HANDLE WINAPI ModelOpen(LPCWSTR name, DWORD access, DWORD, LPSECURITY_ATTRIBUTES, DWORD disposition, DWORD, HANDLE)
{
  return Volume->Open(name, access, disposition);
}
BOOL WINAPI ModelFlush(HANDLE handle) { return Volume->Flush(handle); }
BOOL WINAPI ModelClose(HANDLE handle) { return Volume->Close(handle); }
BOOL WINAPI ModelDelete(LPCWSTR name) { return Volume->Delete(name); }
const CopyWholeFileCalls ModelCalls = {ModelCopy, ModelSetAttributes, ModelOpen, ModelFlush, ModelClose, ModelDelete};

const std::wstring Original = L"E:\\Games\\Game\\save.dat";
const std::wstring Kept = L"E:\\Games\\Game\\save.dat.gs~o";

class CopyWholeFileTest : public testing::Test
{
protected:
  /// Also between the rows of a table: a volume holding the original only.
  void SetUp() override
  {
    volume = FatVolume();
    Volume = &volume;
    UseCopyWholeFileCalls(&ModelCalls);
  }
  void TearDown() override { UseCopyWholeFileCalls(nullptr); }

  void AddOriginal(DWORD attributes) { volume.files[Original] = ModelFile{"the player's save", attributes, true}; }

  FatVolume volume;
};

const struct
{
  const char *what;
  DWORD attributes;
} Originals[] = {
  {"an ordinary file", FILE_ATTRIBUTE_ARCHIVE},
  {"a read-only file", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE},
  {"a read-only hidden file", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN},
};
} // namespace

TEST_F(CopyWholeFileTest, TheCopyOfAnyFileIsWholeOnTheDiscAndCanGoAgain)
{
  for (const auto &row : Originals)
  {
    SCOPED_TRACE(row.what);
    SetUp();
    AddOriginal(row.attributes);
    std::wstring reason;
    ASSERT_TRUE(CopyWholeFile(Original.c_str(), Kept.c_str(), reason)) << std::string(reason.begin(), reason.end());
    ASSERT_TRUE(volume.files.count(Kept));
    const ModelFile &copy = volume.files[Kept];
    EXPECT_EQ("the player's save", copy.bytes);
    EXPECT_TRUE(copy.flushed) << "a kept copy lost in a power cut would lose the player's file";
    EXPECT_TRUE(volume.AllClosed());
    // The original keeps its attributes; those of the copy go back with it from the record.
    EXPECT_EQ(row.attributes, volume.files[Original].attributes);
    EXPECT_TRUE(volume.Delete(Kept.c_str())) << "a kept copy that nothing removes stays in the game's folder";
  }
}

TEST_F(CopyWholeFileTest, ACopyThatCouldNotBeFlushedIsRemovedEvenOfAReadOnlyFile)
{
  for (const auto &row : Originals)
  {
    SCOPED_TRACE(row.what);
    SetUp();
    AddOriginal(row.attributes);
    volume.flushError = ERROR_NOT_READY;
    std::wstring reason;
    EXPECT_FALSE(CopyWholeFile(Original.c_str(), Kept.c_str(), reason));
    EXPECT_FALSE(reason.empty()) << "the system's text";
    EXPECT_FALSE(volume.files.count(Kept)) << "no half-kept copy is left";
    EXPECT_TRUE(volume.AllClosed());
    EXPECT_TRUE(volume.files.count(Original));
  }
}
