// Replacing an installed file as an undoable change: the steps over the system calls.
#include "Setup/Common/replacedFile.hpp"

#include <cstdlib>
#include <cwctype>

#include "Setup/Common/fileCompanions.hpp"
#include "Setup/Common/replacedFileSystem.hpp"

bool KeepAside(const wchar_t *path, KeptFile &kept, std::wstring &reason)
{
  // A rollback could not put the file from before back: it is back before anything is kept.
  std::wstring putBack = PutBackPath(path);
  if (IsFile(putBack.c_str()) && !RenameReplacing(putBack.c_str(), path)) return false;
  // A file in use would be held under its kept name too, which could then not go again.
  if (!OpensForReplacing(path, reason)) return false;
  unsigned long attributes = ReadAttributes(path);
  for (int index = 0; index < KeptNameCount; ++index)
  {
    std::wstring name = KeptAsidePath(path, index);
    SecondNameResult named = AddSecondName(path, name.c_str(), reason);
    if (named == SecondNameResult::Taken)
    {
      // A second name of the file already (a retry, a run killed before its copy took the
      // name) keeps it as well as a new one; a killed run's kept file gives way to it.
      if (SameFile(path, name.c_str())) named = SecondNameResult::Done;
      else if (DeleteName(name.c_str())) named = AddSecondName(path, name.c_str(), reason);
    }
    if (named == SecondNameResult::Unsupported)
    {
      if (IsFile(name.c_str()) && !DeleteName(name.c_str())) continue;
      named = CopyWholeFile(path, name.c_str(), reason) ? SecondNameResult::Done : SecondNameResult::Failed;
    }
    if (named == SecondNameResult::Done)
    {
      kept = KeptFile{name, attributes};
      return true;
    }
    if (named == SecondNameResult::Failed) return false;
    // Held by another program (deleted when the system restarts): the next name.
  }
  return false;
}

bool HasKept(const wchar_t *path) { return IsFile(KeptAsidePath(path).c_str()); }

bool MoveAside(const wchar_t *path, const KeptFile &kept, std::wstring &aside)
{
  for (int index = 0; index < KeptNameCount; ++index)
  {
    aside = KeptAsidePath(path, index);
    if (aside == kept.path || (IsFile(aside.c_str()) && !DeleteName(aside.c_str()))) continue;
    if (RenameReplacing(path, aside.c_str())) return true;
  }
  aside.clear();
  return false;
}

bool MoveBack(const wchar_t *path, const std::wstring &aside) { return RenameReplacing(aside.c_str(), path); }

bool PutBack(const wchar_t *path, const KeptFile &kept)
{
  if (!RenameReplacing(kept.path.c_str(), path)) return false;
  WriteAttributes(path, kept.attributes);
  return true;
}

bool KeepForPutBack(const wchar_t *path, const KeptFile &kept)
{
  std::wstring putBack = PutBackPath(path);
  if (!RenameReplacing(kept.path.c_str(), putBack.c_str())) return false;
  // Its attributes go back with it: the next run takes them from the name.
  WriteAttributes(putBack.c_str(), kept.attributes);
  return true;
}

DiscardResult Discard(const std::wstring &kept)
{
  if (DeleteName(kept.c_str()) || !IsFile(kept.c_str())) return DiscardResult::Gone;
  return DeleteAtRestart(kept.c_str()) ? DiscardResult::AtRestart : DiscardResult::Stays;
}

namespace
{
/// The names of the seam's steps, in PlaceStep's order.
const char *const StepNames[] = {"keep", "flush", "take", "placed", "back"};

/// True when `a` and `b` are the same text but for the case of ASCII letters.
bool SameNoCase(const std::wstring &a, const std::string &b)
{
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(static_cast<unsigned char>(b[i]))))
      return false;
  return true;
}
} // namespace

bool PlaceStepFails(const wchar_t *path, PlaceStep step)
{
  const char *text = std::getenv("GAMESETUP_TEST_PLACE");
  if (!text) return false;
  std::string seam = text;
  size_t first = seam.find(':'), second = seam.find(':', first + 1);
  if (second == std::string::npos) return false;
  std::wstring name = path;
  size_t slash = name.find_last_of(L"\\/");
  if (slash != std::wstring::npos) name.erase(0, slash + 1);
  if (!SameNoCase(name, seam.substr(0, first)) ||
      seam.compare(first + 1, second - first - 1, StepNames[static_cast<int>(step)]) != 0)
    return false;
  std::string action = seam.substr(second + 1);
  if (action == "kill") EndProcessNow();
  return action == "fail";
}
