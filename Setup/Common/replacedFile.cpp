// Replacing an installed file as an undoable change: the steps over the system calls.
#include "Setup/Common/replacedFile.hpp"

#include <cstdlib>
#include <cwctype>

#include "Setup/Common/fileCompanions.hpp"
#include "Setup/Common/replacedFileSystem.hpp"

bool KeepAside(const wchar_t *path, std::wstring &reason)
{
  // A file in use would be held under its kept name too, which could then not go again.
  if (!OpensForReplacing(path, reason)) return false;
  std::wstring kept = KeptAsidePath(path);
  SecondNameResult named = AddSecondName(path, kept.c_str(), reason);
  // A killed run's kept file: what the name holds now is what this run found.
  if (named == SecondNameResult::Taken && DeleteName(kept.c_str())) named = AddSecondName(path, kept.c_str(), reason);
  if (named == SecondNameResult::Unsupported) return CopyWholeFile(path, kept.c_str(), reason);
  return named == SecondNameResult::Done;
}

bool HasKept(const wchar_t *path) { return IsFile(KeptAsidePath(path).c_str()); }

void ReleaseKept(const wchar_t *path) { DeleteName(KeptAsidePath(path).c_str()); }

bool PutBack(const wchar_t *path) { return RenameReplacing(KeptAsidePath(path).c_str(), path); }

DiscardResult Discard(const wchar_t *path)
{
  std::wstring kept = KeptAsidePath(path);
  if (DeleteName(kept.c_str()) || !IsFile(kept.c_str())) return DiscardResult::Gone;
  return DeleteAtRestart(kept.c_str()) ? DiscardResult::AtRestart : DiscardResult::Stays;
}

namespace
{
/// The names of the seam's steps, in PlaceStep's order.
const char *const StepNames[] = {"keep", "flush", "take", "placed"};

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
