// The system calls under replacedFile.hpp on Windows: the wide file calls, long paths in the
// "\\?\" form.
#include "Setup/Common/replacedFileSystem.hpp"

#include <windows.h>

#include <vector>

#include "Setup/Common/longPathWin32.hpp"
#include "Setup/Common/replacedFileSystemTestingWin32.hpp"
#include "Setup/Common/systemErrorText.hpp"

namespace
{
std::wstring LastErrorText() { return SystemErrorText(GetLastError()).Str(); }

// The system's own calls. CopyCalls points here unless a test swaps in others through
// UseCopyWholeFileCalls.
const CopyWholeFileCalls SystemCopyCalls = {CopyFileW, SetFileAttributesW, CreateFileW, FlushFileBuffers, CloseHandle,
  DeleteFileW};
const CopyWholeFileCalls *CopyCalls = &SystemCopyCalls;
} // namespace

void UseCopyWholeFileCalls(const CopyWholeFileCalls *calls) { CopyCalls = calls ? calls : &SystemCopyCalls; }

bool OpensForReplacing(const wchar_t *path, std::wstring &reason)
{
  // Only DELETE access is asked, and every sharing mode is granted. The open therefore succeeds
  // only when the file could be deleted or renamed now. It fails, for example, while another
  // handle holds the file without FILE_SHARE_DELETE.
  HANDLE file = CreateFileW(LongPathForm(path).c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
  {
    reason = LastErrorText();
    return false;
  }
  CloseHandle(file);
  return true;
}

SecondNameResult AddSecondName(const wchar_t *from, const wchar_t *to, std::wstring &reason)
{
  // The link is made at `to` and names the file at `from`, so the file gets a second name.
  if (CreateHardLinkW(LongPathForm(to).c_str(), LongPathForm(from).c_str(), nullptr)) return SecondNameResult::Done;
  DWORD error = GetLastError();
  reason = SystemErrorText(error).Str();
  // Both codes mean the name `to` is already used.
  if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return SecondNameResult::Taken;
  // These codes mean the volume cannot hold a second name.
  if (error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED) return SecondNameResult::Unsupported;
  return SecondNameResult::Failed;
}

bool CopyWholeFile(const wchar_t *from, const wchar_t *to, std::wstring &reason)
{
  std::wstring target = LongPathForm(to);
  // FALSE lets the copy overwrite an existing `to`.
  if (!CopyCalls->copyFile(LongPathForm(from).c_str(), target.c_str(), FALSE))
  {
    reason = LastErrorText();
    return false;
  }
  // The copy has the file's attributes: a read-only one would refuse the flush, and then its
  // deletion. The kept file's attributes go back with it (KeptFile).
  CopyCalls->setAttributes(target.c_str(), FILE_ATTRIBUTE_NORMAL);
  HANDLE file =
    CopyCalls->createFile(target.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  bool flushed = file != INVALID_HANDLE_VALUE && CopyCalls->flush(file);
  // The error text is taken before close and delete run, because those calls would replace the
  // last error.
  if (!flushed) reason = LastErrorText();
  if (file != INVALID_HANDLE_VALUE) CopyCalls->close(file);
  // A copy that could not be flushed is removed, so that a failure leaves no file at `to`.
  if (!flushed) CopyCalls->deleteFile(target.c_str());
  return flushed;
}

bool RenameReplacing(const wchar_t *from, const wchar_t *to)
{
  return MoveFileExW(LongPathForm(from).c_str(), LongPathForm(to).c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

bool DeleteName(const wchar_t *path)
{
  std::wstring name = LongPathForm(path);
  if (DeleteFileW(name.c_str())) return true;
  // The kept name of a file the player made read-only is read-only too.
  DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY) ||
      (attributes & FILE_ATTRIBUTE_DIRECTORY))
    return false;
  // The read-only flag is cleared and the other attributes are kept. For example, READONLY|ARCHIVE
  // becomes ARCHIVE.
  SetFileAttributesW(name.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  if (DeleteFileW(name.c_str())) return true;
  // The second deletion failed too, so the flag goes back and the file stays as it was found.
  SetFileAttributesW(name.c_str(), attributes);
  return false;
}

bool IsFile(const wchar_t *path)
{
  DWORD attributes = GetFileAttributesW(LongPathForm(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool SameFile(const wchar_t *a, const wchar_t *b)
{
  BY_HANDLE_FILE_INFORMATION info[2];
  const wchar_t *paths[] = {a, b};
  for (int i = 0; i < 2; ++i)
  {
    // No access asked: a file in use by another program is looked at all the same.
    HANDLE file = CreateFileW(LongPathForm(paths[i]).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool read = GetFileInformationByHandle(file, &info[i]) != 0;
    CloseHandle(file);
    if (!read) return false;
  }
  // The volume serial number and the 64-bit file index together identify one file. Two hard links
  // to the same file match, while two copies of a file do not.
  return info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber &&
    info[0].nFileIndexHigh == info[1].nFileIndexHigh && info[0].nFileIndexLow == info[1].nFileIndexLow;
}

unsigned long ReadAttributes(const wchar_t *path)
{
  DWORD attributes = GetFileAttributesW(LongPathForm(path).c_str());
  // A path that cannot be read gives UnknownAttributes, which WriteAttributes then skips, so no
  // made-up attributes are ever written.
  return attributes == INVALID_FILE_ATTRIBUTES ? UnknownAttributes : attributes;
}

void WriteAttributes(const wchar_t *path, unsigned long attributes)
{
  if (attributes != UnknownAttributes) SetFileAttributesW(LongPathForm(path).c_str(), static_cast<DWORD>(attributes));
}

bool DeleteAtRestart(const wchar_t *path)
{
  return MoveFileExW(LongPathForm(path).c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) != 0;
}

void EndProcessNow()
{
  TerminateProcess(GetCurrentProcess(), 9);
  // This line is reached only if TerminateProcess returned; on success it does not return.
  ExitProcess(9);
}
