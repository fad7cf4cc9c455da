// What the setup wizard decides without windows: its pages, its buttons, the texts it shows and
// the checks of the install folder, so that they are tested natively.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Setup/Setup/State/setupObject.hpp"

/// The pages the wizard can show, in the order they appear.
enum class WizardPageKind
{
  AllUsers, ///< welcome page with the all-users choice
  Info,     ///< information text
  Licence,  ///< licence with agree / disagree
  Folder,   ///< install folder with its free space
  DirectX,  ///< DirectX version and the choice to install it
  Copy,     ///< copy progress; always the last page
};

/// Wizard button flags (the PSWIZB_ values).
constexpr unsigned WizardButtonBack = 1;
constexpr unsigned WizardButtonNext = 2;

/// Message-box type of the cancel question: MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2.
constexpr unsigned CancelQuestionType = 0x124;
/// Message-box type of the folder page's errors (MB_ICONEXCLAMATION) and of its question on a
/// missing target file that is not required (with Yes and No).
constexpr unsigned FolderErrorType = 0x30;
constexpr unsigned FolderQuestionType = 0x34;

/// The pages the script's settings ask for, in order: welcome ("welcome"), information
/// ("info"), licence ("license"), install folder (unless "harddest"), DirectX (when "directx"
/// asks for the dialog), and the copy page always last.
std::vector<WizardPageKind> SelectWizardPages(const CSetupObject &setup);

/// The buttons of page `activeIndex` of `pageCount`: none on the last page; else Back from the
/// second page on and Next unless it is the licence page and the licence is not accepted.
unsigned WizardButtonFlags(int pageCount, int activeIndex, bool licenceNotAccepted, int licencePageIndex);

/// The licence page's radio group changed to `radioValue` (0 agree, 1 disagree): the licence
/// counts as not accepted unless it is 0; returns the buttons to enable (Back, and Next when
/// accepted).
unsigned LicenceAgreementChanged(CSetupObject &setup, int radioValue);

/// Asks "SETUP_STR_CANCEL_SETUP_VERIFY" (Yes / No, No by default); true on Yes.
bool ConfirmCancel(CSetupObject &setup);

/// @name The install-folder page
/// @{
/// Bytes the installation needs: the script's size x 1.1 plus 10 MiB.
double RequiredBytes(int64_t totalSize);
/// The drive root of a folder text: up to and including its first backslash; the whole text
/// when it has none.
CStringW DriveRootOf(const CStringW &folderText);
/// The space text: `format` (UTF-8, the stringtable text as stored) with its two
/// floating-point conversions ("%.2f" and the like: flags, width and precision of at most two
/// digits each, and one of f F e E g G) filled with `freeGiB` and `requiredGiB` in that order.
/// The text is never used as a printf format: "%%" gives "%", and any other "%" (a third
/// conversion, "%s", "%n", ...) stays as written. At most 1023 chars.
CStringW FormatSpaceText(const char *format, float freeGiB, float requiredGiB);

/// What the folder page asks of the system.
class IWizardDisk
{
public:
  virtual ~IWizardDisk() = default;
  /// Free bytes available to the user on the drive of `root` (GetDiskFreeSpaceExW); false with
  /// the system's message for the error in `error` when it cannot be queried.
  virtual bool FreeBytesForUser(const CStringW &root, uint64_t &freeBytes, CStringW &error) = 0;
  /// Free bytes of the drive at `root` (GetDiskFreeSpaceW: sectors per cluster x bytes per
  /// sector x free clusters); false when it cannot be queried.
  virtual bool FreeBytesOfDrive(const CStringW &root, uint64_t &freeBytes) = 0;
  /// True when something matches the path or pattern (FindFirstFileW).
  virtual bool Matches(const CStringW &pattern) = 0;
  /// True when the drive of `root` ("C:\") exists (GetDriveTypeW knows it).
  virtual bool DriveExists(const CStringW &root) = 0;
};

/// The free-space text of the folder page for `folderText`: the formatted
/// "SETUP_WIZARD_DIR_SPACE_AVAILABLE" with the free and the required gibibytes, or the
/// system's message when the drive cannot be queried.
CStringW FolderSpaceText(const CSetupObject &setup, IWizardDisk &disk, const CStringW &folderText);

/// The folder page's Next: a folder that CheckFolderText refuses, one on a drive that does not
/// exist, a missing target file (required: refused; not required: asked), a drive whose free
/// space cannot be read and too little free space keep the page, after a message that names
/// the reason. Otherwise _installFolder := the folder with a trailing backslash, and true.
bool AcceptInstallFolder(CSetupObject &setup, IWizardDisk &disk, const CStringW &folderText);
/// @}

/// @name Other pages' texts
/// @{
/// The DirectX page's version text for version `v` and revision `r`: "SETUP_STR_DIRECTX_NOT_FOUND"
/// when both are 0; "3" below major 4; "4.m.r" style "%d.%d" for major 4; else "a.b.c.d".
CStringW DirectXVersionText(uint32_t version, uint32_t revision);
/// The summary: the install folder and, when DirectX is to be installed, the DirectX lines.
CStringW WizardSummaryText(const CSetupObject &setup);
/// The first non-empty text document of `names` (UTF-8, line ends made CR LF for an edit
/// control); empty when none has text.
CStringW FirstTextDocument(CSetupObject &setup, const std::vector<std::string> &names);
/// The information page's text: "data\info#" + language, else "data\info".
CStringW InfoPageText(CSetupObject &setup);
/// The licence page's text: "data\license." + language, "data\license#" + language, else
/// "data\license".
CStringW LicencePageText(CSetupObject &setup);
/// @}

/// @name The copy page
/// @{
/// Runs steps of the step machine until `sliceMs` have passed (at least one step, unless the
/// copy worker runs all the while), yielding while the copy worker runs; true when the installation has reached its result step or the
/// step machine has ended, so that the wizard finishes. Before every step that does more than
/// wait for the running copy worker, `beforeWork` (when given) is called: such a step may hold
/// the slice in a box (a disc to insert, a copy error), and the page behind the box should show
/// how far the installation got, not how far it was when the slice began.
bool RunCopySlice(CSetupObject &setup, int sliceMs, const std::function<void()> &beforeWork = nullptr);
/// Progress in percent of `copied` of `total` bytes (0 to 100; 0 when the total is not positive).
int CopyProgressPercent(int64_t copied, int64_t total);
/// The slide-show picture to show now: when picture `nextIndex` exists and `copied` has reached
/// its threshold, the index advances by one and the picture is returned (it may have no
/// bitmap); else null. At most one picture per call.
CPictureItem *NextSlidePicture(CSetupObject &setup, int &nextIndex, int64_t copied);
/// @}
