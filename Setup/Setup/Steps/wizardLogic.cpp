// The setup wizard's decisions and texts.
#include "Setup/Setup/Steps/wizardLogic.hpp"

#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

#include "El/Stringtable/stringtable.hpp"
#include "Setup/Setup/Copy/copyWorker.hpp"
#include "Setup/Setup/Texts/localize.hpp"
#include "Setup/Setup/State/setupGlobals.hpp"
#include "Setup/Common/textConvert.hpp"
#include "Setup/Common/textFormat.hpp"
#include "Setup/Setup/Steps/installFolderCheck.hpp"
#include "Setup/Setup/Script/textDocument.hpp"

namespace
{
/// "directx" setting value that shows the DirectX page.
constexpr int32_t DirectXDialog = 0;
/// Bytes of a gibibyte, as the space text counts.
constexpr float GibiByte = 1073741824.0f;
/// Longest space text, in bytes before conversion.
constexpr size_t MaxSpaceTextBytes = 1023;
/// Most digits of a width or a precision in the space text's conversions.
constexpr int MaxFormatDigits = 2;
/// Blanks before the values of the summary.
const wchar_t SummaryIndent[] = L"       ";

/// Length of the floating-point conversion at `p` (which points at a "%"), 0 when it is none:
/// flags, a width and a precision of at most MaxFormatDigits digits each, one of f F e E g G.
size_t FloatConversionLength(const char *p)
{
  const char *q = p + 1;
  while (*q && std::string("-+ #0").find(*q) != std::string::npos) ++q;
  for (int n = 0; *q >= '0' && *q <= '9'; ++q)
    if (++n > MaxFormatDigits) return 0;
  if (*q == '.')
  {
    ++q;
    for (int n = 0; *q >= '0' && *q <= '9'; ++q)
      if (++n > MaxFormatDigits) return 0;
  }
  if (!*q || std::string("fFeEgG").find(*q) == std::string::npos) return 0;
  return static_cast<size_t>(q - p + 1);
}

/// `text` with each LF that has no CR before it made CR LF, as a multi-line edit shows lines.
CStringW WithCrLf(const CStringW &text)
{
  std::wstring out;
  const std::wstring &in = text.Str();
  for (size_t i = 0; i < in.size(); ++i)
  {
    if (in[i] == L'\n' && (i == 0 || in[i - 1] != L'\r')) out += L'\r';
    out += in[i];
  }
  return CStringW(out);
}
} // namespace

std::vector<WizardPageKind> SelectWizardPages(const CSetupObject &setup)
{
  std::vector<WizardPageKind> pages;
  if (setup._showWelcome) pages.push_back(WizardPageKind::AllUsers);
  if (setup._showInfo) pages.push_back(WizardPageKind::Info);
  if (setup._showLicense) pages.push_back(WizardPageKind::Licence);
  if (!setup._hardDest) pages.push_back(WizardPageKind::Folder);
  if (setup._directXMode == DirectXDialog) pages.push_back(WizardPageKind::DirectX);
  pages.push_back(WizardPageKind::Copy);
  return pages;
}

unsigned WizardButtonFlags(int pageCount, int activeIndex, bool licenceNotAccepted, int licencePageIndex)
{
  if (activeIndex >= pageCount - 1) return 0;
  unsigned flags = 0;
  if (activeIndex > 0) flags |= WizardButtonBack;
  if (!(licenceNotAccepted && activeIndex == licencePageIndex)) flags |= WizardButtonNext;
  return flags;
}

unsigned LicenceAgreementChanged(CSetupObject &setup, int radioValue)
{
  setup._licenceNotAccepted = radioValue != 0;
  return setup._licenceNotAccepted ? WizardButtonBack : WizardButtonBack | WizardButtonNext;
}

bool ConfirmCancel(CSetupObject &setup)
{
  return setup.ShowText(Localize(L"SETUP_STR_CANCEL_SETUP_VERIFY"), CancelQuestionType) == IdYes;
}

double RequiredBytes(int64_t totalSize) { return static_cast<double>(totalSize) * 1.1 + 10485760.0; }

CStringW DriveRootOf(const CStringW &folderText)
{
  int backslash = folderText.Find(L'\\');
  return backslash < 0 ? folderText : folderText.Left(backslash + 1);
}

CStringW FormatSpaceText(const char *format, float freeGiB, float requiredGiB)
{
  const double values[] = {freeGiB, requiredGiB};
  size_t used = 0;
  std::string out;
  for (const char *p = format; *p && out.size() < MaxSpaceTextBytes;)
  {
    if (*p != '%')
    {
      out += *p++;
      continue;
    }
    if (p[1] == '%')
    {
      out += '%';
      p += 2;
      continue;
    }
    size_t length = FloatConversionLength(p);
    if (length == 0 || used == 2)
    {
      out += *p++;
      continue;
    }
    // The conversion alone, checked above, is the only format printf sees.
    std::string conversion(p, length);
    char number[MaxSpaceTextBytes + 1];
    std::snprintf(number, sizeof number, conversion.c_str(), values[used++]);
    out += number;
    p += length;
  }
  if (out.size() > MaxSpaceTextBytes) out.resize(MaxSpaceTextBytes);
  return Utf8ToWide(out.c_str());
}

CStringW FolderSpaceText(const CSetupObject &setup, IWizardDisk &disk, const CStringW &folderText)
{
  uint64_t freeBytes = 0;
  CStringW error;
  if (!disk.FreeBytesForUser(DriveRootOf(folderText), freeBytes, error)) return error;
  RString format = LocalizeString("SETUP_WIZARD_DIR_SPACE_AVAILABLE");
  float freeGiB = static_cast<float>(freeBytes) / GibiByte;
  float requiredGiB = static_cast<float>(RequiredBytes(setup._totalSize)) / GibiByte;
  return FormatSpaceText(format.Data() ? format.Data() : "", freeGiB, requiredGiB);
}

namespace
{
/// The folder page keeps its folder after the message of `key` with "%1" := `detail`.
bool RefuseFolder(CSetupObject &setup, const wchar_t *key, const CStringW &detail)
{
  CStringW text;
  FormatMessage1(text, Localize(key), detail);
  setup.ShowMessage(text, FolderErrorType);
  return false;
}
} // namespace

bool AcceptInstallFolder(CSetupObject &setup, IWizardDisk &disk, const CStringW &folderText)
{
  FolderCheck check = CheckFolderText(folderText, LongestPathsBelowInstallFolder(setup));
  // A path that is too long on a drive that is not there names the drive first.
  if ((check.refusal == FolderRefusal::None || check.refusal == FolderRefusal::TooLong) &&
      !disk.DriveExists(folderText.Left(3)))
    check = FolderCheck{FolderRefusal::NoDrive, folderText.Left(2)};
  if (check.refusal != FolderRefusal::None) return RefuseFolder(setup, FolderRefusalKey(check.refusal), check.detail);
  if (!setup._targetFile.IsEmpty() && !disk.Matches(folderText + L"/" + setup._targetFile))
  {
    CStringW text = Localize(L"SETUP_STR_INCORRECT_TARGET_DIRECTORY");
    if (setup._targetFileRequired)
    {
      setup.ShowText(text, FolderErrorType);
      return false;
    }
    if (setup.ShowText(text, FolderQuestionType) != IdYes) return false;
  }
  CStringW folder;
  EnsureTrailingBackslash(folder, folderText);
  setup._installFolder = folder;
  uint64_t required = static_cast<uint64_t>(RequiredBytes(setup._totalSize));
  uint64_t freeBytes = 0;
  if (!disk.FreeBytesOfDrive(folder.Left(3), freeBytes))
    return RefuseFolder(setup, L"SETUP_STR_FOLDER_SPACE_UNKNOWN", folder.Left(2));
  if (freeBytes >= required) return true;
  setup.ShowText(Localize(L"SETUP_STR_NOT_ENOUGH_SPACE"), FolderErrorType);
  return false;
}

CStringW DirectXVersionText(uint32_t version, uint32_t revision)
{
  if (version == 0 && revision == 0) return Localize(L"SETUP_STR_DIRECTX_NOT_FOUND");
  unsigned major = version >> 16, minor = version & 0xFFFF;
  unsigned revisionHigh = revision >> 16, revisionLow = revision & 0xFFFF;
  wchar_t text[64];
  if (major < 4)
    return L"3";
  else if (major == 4)
    std::swprintf(text, 64, L"%u.%u", minor, revisionHigh);
  else
    std::swprintf(text, 64, L"%u.%u.%u.%u", major, minor, revisionHigh, revisionLow);
  return text;
}

CStringW WizardSummaryText(const CSetupObject &setup)
{
  CStringW folder;
  RemoveTrailingBackslash(folder, setup._installFolder);
  CStringW text = Localize(L"SETUP_STR_RESUME_DIRECOTRY") + L"\r\n" + SummaryIndent + folder + L"\r\n";
  if (setup._installDirectX)
    text += L" \r\n" + Localize(L"SETUP_STR_RESUME_DIRECTX") + L"\r\n" + SummaryIndent +
            Localize(L"SETUP_STR_RESUME_DIRECTX_VER") + L"\r\n";
  return text;
}

CStringW FirstTextDocument(CSetupObject &setup, const std::vector<std::string> &names)
{
  for (const std::string &name : names)
  {
    RString text = LoadTextDocument(setup, name.c_str(), false);
    if (!text.IsEmpty()) return WithCrLf(Utf8ToWide(text.Data()));
  }
  return CStringW();
}

CStringW InfoPageText(CSetupObject &setup)
{
  std::string language = GCurrentLanguage.Data() ? GCurrentLanguage.Data() : "";
  return FirstTextDocument(setup, {"data\\info#" + language, "data\\info"});
}

CStringW LicencePageText(CSetupObject &setup)
{
  std::string language = GCurrentLanguage.Data() ? GCurrentLanguage.Data() : "";
  return FirstTextDocument(setup, {"data\\license." + language, "data\\license#" + language, "data\\license"});
}

bool RunCopySlice(CSetupObject &setup, int sliceMs, const std::function<void()> &beforeWork)
{
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(sliceMs);
  do
  {
    // While the copy step has nothing to do, it is not asked: the worker may end in between,
    // and the step would then take the next item (and perhaps hold a disc box) before the page
    // was shown the finished one. Between two files the worker needs the processor more than
    // the loop does.
    if (setup._step == StepCopy && setup.Copier().StepWaits())
    {
      std::this_thread::yield();
      continue;
    }
    if (beforeWork) beforeWork();
    if (!setup.Step() || setup._step == StepResult) return true;
  } while (std::chrono::steady_clock::now() < end);
  return false;
}

int CopyProgressPercent(int64_t copied, int64_t total)
{
  if (total <= 0 || copied <= 0) return 0;
  double percent = static_cast<double>(copied) * 100.0 / static_cast<double>(total);
  return percent >= 100.0 ? 100 : static_cast<int>(percent);
}

CPictureItem *NextSlidePicture(CSetupObject &setup, int &nextIndex, int64_t copied)
{
  CPictureItem *picture = setup._pictures.GetAt(nextIndex);
  if (!picture || copied < picture->_threshold) return nullptr;
  ++nextIndex;
  return picture;
}
