// The wizard's pages before the copy page: welcome, information, licence, install folder,
// DirectX and the summary.
#include "Setup/Setup/Windows/wizardPages.hpp"

#include <shlobj.h>

#include "Setup/Common/systemErrorText.hpp"
#include "Setup/Setup/Texts/dialogTexts.hpp"
#include "Setup/Setup/State/setupGlobals.hpp"
#include "Setup/Setup/Windows/setupWizardDlg.hpp"
#include "Setup/Setup/Steps/wizardLogic.hpp"

namespace
{
/// Control ids of the pages.
enum PageControl
{
  AllUsersCheck = 1036, WelcomeFrame = 1037, WelcomePicture = 1038,
  InfoEdit = 1051,
  AgreeRadio = 1047, DisagreeRadio = 1048, LicenceEdit = 1049,
  BrowseButton = 1006, FolderEdit = 1011, FolderPicture = 1015, FolderFrame = 1017, SpaceText = 1050,
  DirectXVersionLabel = 1003, DirectXCheck = 1004,
  SummaryEdit = 1010,
};
/// Longest folder text the folder page takes.
constexpr int MaxFolderChars = 260;
/// Folder browser flags: BIF_EDITBOX and BIF_NEWDIALOGSTYLE.
constexpr UINT BrowseFlags = 0x50;

/// The disk as the folder page asks about it.
class Win32WizardDisk : public IWizardDisk
{
public:
  // GetDiskFreeSpaceExW's first output is the space this user may still use, which quotas can make
  // smaller than the drive's own free space; on failure the reason comes from the last error as
  // text.
  bool FreeBytesForUser(const CStringW &root, uint64_t &freeBytes, CStringW &error) override
  {
    ULARGE_INTEGER available;
    if (GetDiskFreeSpaceExW(root, &available, nullptr, nullptr))
    {
      freeBytes = available.QuadPart;
      return true;
    }
    error = SystemErrorText(GetLastError());
    return false;
  }
  bool FreeBytesOfDrive(const CStringW &root, uint64_t &freeBytes) override
  {
    DWORD sectorsPerCluster, bytesPerSector, freeClusters, clusters;
    if (!GetDiskFreeSpaceW(root, &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters)) return false;
    freeBytes = static_cast<uint64_t>(sectorsPerCluster) * bytesPerSector * freeClusters;
    return true;
  }
  bool DriveExists(const CStringW &root) override
  {
    // Only a missing root or an unknown type counts as no drive; every other type, removable
    // drives included, counts as present.
    UINT type = GetDriveTypeW(root);
    return type != DRIVE_NO_ROOT_DIR && type != DRIVE_UNKNOWN;
  }
  bool Matches(const CStringW &pattern) override
  {
    // Only whether a match exists matters, so the search handle is closed at once.
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(pattern, &data);
    if (find == INVALID_HANDLE_VALUE) return false;
    FindClose(find);
    return true;
  }
};

/// The temporary installer folder, after the installer's data were extracted into it.
CStringW ExtractedDataFolder(CSetupObject &setup)
{
  // The data are extracted once and the flag keeps later calls from repeating it. The returned
  // folder may be empty, which each caller checks before appending to it.
  if (!setup._thirdPartyExtracted) setup.ExtractThirdPartyData();
  return GetInstallerTempFolder(setup._platform, GProductName);
}
} // namespace

CSetupWizardDlg *CSetupWizardPage::GetWizard() const { return static_cast<CSetupWizardDlg *>(GetSheet()); }

RECT CSetupWizardPage::ControlRect(int id) const
{
  // A missing control leaves the rectangle all zero, so a picture sized from it gets width and
  // height 0.
  RECT rect = {};
  if (HWND control = GetDlgItem(id))
  {
    GetWindowRect(control, &rect);
    // Both corners are passed as two points and converted from screen to page client coordinates.
    MapWindowPoints(nullptr, GetHwnd(), reinterpret_cast<POINT *>(&rect), 2);
  }
  return rect;
}

void CSetupWizardPage::ShowFramedPicture(int frameId, int pictureId, std::initializer_list<CStringW> paths)
{
  RECT frame = ControlRect(frameId);
  int width = frame.right - frame.left, height = frame.bottom - frame.top;
  HBITMAP bitmap = nullptr;
  // The first non-empty path that loads wins; LoadImageW scales it to the frame's size while
  // loading.
  for (const CStringW &path : paths)
    if (!bitmap && !path.IsEmpty())
      bitmap = static_cast<HBITMAP>(LoadImageW(nullptr, path, IMAGE_BITMAP, width, height, LR_LOADFROMFILE));
  if (!bitmap) return;
  HWND picture = GetDlgItem(pictureId);
  // STM_SETIMAGE returns the control's previous bitmap. It is deleted here only when it is not
  // this page's own, which the next line deletes, so no bitmap is freed twice.
  HGDIOBJ old = reinterpret_cast<HGDIOBJ>(SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
  if (old && old != _picture) DeleteObject(old);
  if (_picture) DeleteObject(_picture);
  _picture = bitmap;
  MoveWindow(picture, frame.left, frame.top, width, height, TRUE);
}

void CSetupWizardPage::MarkUserText(int id)
{
  if (HWND control = GetDlgItem(id)) ::MarkUserText(control);
}

void CSetupWizardPage::OnDestroy()
{
  if (_picture) DeleteObject(_picture);
  _picture = nullptr;
}

bool CWizardPageAllUsers::OnInitDialog()
{
  CPropertyPage::OnInitDialog();
  // Hidden, the check box still takes part in the data exchange, so _allUsers keeps its value.
  if (!_setup._showAllUsers) ShowWindow(GetDlgItem(AllUsersCheck), SW_HIDE);
  CStringW temp = ExtractedDataFolder(_setup);
  // The copy in the extracted temp folder is tried before the one in the setup folder.
  ShowFramedPicture(WelcomeFrame, WelcomePicture,
    {temp.IsEmpty() ? CStringW() : temp + L"\\data\\setupWelcome.bmp", _setup._setupFolder + L"data\\setupWelcome.bmp"});
  return true;
}

void CWizardPageAllUsers::DoDataExchange(CDataExchange &dx) { dx.Check(AllUsersCheck, _setup._allUsers); }

bool CWizardPageInfo::OnInitDialog()
{
  // The text is set before the base initialisation, so it is there when the controls are filled.
  _text = InfoPageText(_setup);
  return CPropertyPage::OnInitDialog();
}

void CWizardPageInfo::DoDataExchange(CDataExchange &dx)
{
  // The document is only shown and is never read back.
  if (!dx.IsSaving()) dx.Text(InfoEdit, _text);
}

bool CWizardPageLicence::OnInitDialog()
{
  // Each time the page is built, Disagree is selected and the licence counts as not accepted. The
  // page's index is recorded in the setup object.
  _agreement = 1;
  _setup._licenceNotAccepted = true;
  _setup._licencePageIndex = GetSheet()->GetPageIndex(this);
  _text = LicencePageText(_setup);
  return CPropertyPage::OnInitDialog();
}

bool CWizardPageLicence::OnCommand(int id, int code, HWND control)
{
  if ((id != AgreeRadio && id != DisagreeRadio) || code != BN_CLICKED) return CPropertyPage::OnCommand(id, code, control);
  // This reads the radio choice into _agreement; LicenceAgreementChanged turns it into the wizard
  // buttons to enable.
  UpdateData(true);
  GetSheet()->SetWizardButtons(LicenceAgreementChanged(_setup, _agreement));
  return true;
}

void CWizardPageLicence::DoDataExchange(CDataExchange &dx)
{
  dx.Radio(AgreeRadio, _agreement);
  if (!dx.IsSaving()) dx.Text(LicenceEdit, _text);
}

bool CWizardPageDir::OnInitDialog()
{
  // The folder and its space text are ready before the base initialisation, which shows them.
  RemoveTrailingBackslash(_folderText, _setup._installFolder);
  UpdateSpaceText();
  MarkUserText(SpaceText);
  CPropertyPage::OnInitDialog();
  CStringW temp = ExtractedDataFolder(_setup);
  ShowFramedPicture(FolderFrame, FolderPicture,
    {temp.IsEmpty() ? CStringW() : temp + L"\\setup.bmp", _setup._setupFolder + L"setup.bmp"});
  return true;
}

bool CWizardPageDir::OnSetActive()
{
  UpdateSpaceText();
  // The first activation follows OnInitDialog, which already filled the controls; later ones
  // refill them with the fresh space text.
  if (_activated) UpdateData(false);
  _activated = true;
  return true;
}

void CWizardPageDir::UpdateSpaceText()
{
  Win32WizardDisk disk;
  _spaceText = FolderSpaceText(_setup, disk, _folderText);
}

LRESULT CWizardPageDir::OnWizardNext()
{
  // -1 keeps the wizard on this page and 0 lets it move on.
  if (!UpdateData(true)) return -1;
  Win32WizardDisk disk;
  return AcceptInstallFolder(_setup, disk, _folderText) ? 0 : -1;
}

bool CWizardPageDir::OnCommand(int id, int code, HWND control)
{
  if (id == BrowseButton && code == BN_CLICKED)
  {
    OnBrowse();
    return true;
  }
  // The space text follows the folder as it is typed.
  if (id == FolderEdit && code == EN_CHANGE)
  {
    // The space text goes straight to its control: UpdateData(false) would also rewrite the edit
    // the user is typing in.
    UpdateData(true);
    UpdateSpaceText();
    SetWindowTextW(GetDlgItem(SpaceText), _spaceText);
    return true;
  }
  return CPropertyPage::OnCommand(id, code, control);
}

void CWizardPageDir::OnBrowse()
{
  UpdateData(true);
  // OleInitialize is undone only when it succeeded.
  HRESULT ole = OleInitialize(nullptr);
  BROWSEINFOW info = {};
  info.hwndOwner = GetHwnd();
  info.ulFlags = BrowseFlags;
  info.lpfn = BrowseFolderCallback;
  // The page pointer reaches the static callback through lParam.
  info.lParam = reinterpret_cast<LPARAM>(this);
  if (LPITEMIDLIST chosen = SHBrowseForFolderW(&info))
  {
    wchar_t path[MAX_PATH] = {};
    // The setup object appends its folder name to the chosen path. When the path cannot be had,
    // the previous folder text stays.
    if (SHGetPathFromIDListW(chosen, path)) _folderText = _setup.AppendFolderName(path);
    CoTaskMemFree(chosen);
  }
  if (SUCCEEDED(ole)) OleUninitialize();
  UpdateSpaceText();
  UpdateData(false);
}

int CALLBACK CWizardPageDir::BrowseFolderCallback(HWND hwnd, UINT message, LPARAM lParam, LPARAM data)
{
  CWizardPageDir *page = reinterpret_cast<CWizardPageDir *>(data);
  if (message == BFFM_INITIALIZED)
  {
    // TRUE makes lParam a path string rather than an item list. The dialog opens on the current
    // folder text and shows it as status.
    SendMessageW(hwnd, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(page->_folderText.GetString()));
    SendMessageW(hwnd, BFFM_SETSTATUSTEXTW, 0, reinterpret_cast<LPARAM>(page->_folderText.GetString()));
  }
  else if (message == BFFM_SELCHANGED)
  {
    wchar_t path[MAX_PATH] = {};
    if (SHGetPathFromIDListW(reinterpret_cast<LPCITEMIDLIST>(lParam), path))
    {
      // The status shows the folder that choosing this entry would give, name appended.
      CStringW status = page->_setup.AppendFolderName(path);
      SendMessageW(hwnd, BFFM_SETSTATUSTEXTW, 0, reinterpret_cast<LPARAM>(status.GetString()));
    }
  }
  return 0;
}

void CWizardPageDir::DoDataExchange(CDataExchange &dx)
{
  // Typing stops at the limit; a longer text put there otherwise (pasted by a program) is read
  // whole, so that Next refuses it with its reason instead of doing nothing.
  if (dx.IsSaving())
    dx.Text(FolderEdit, _folderText);
  else
  {
    // The load limits the edit to MaxFolderChars.
    dx.Text(FolderEdit, _folderText, MaxFolderChars);
    dx.Text(SpaceText, _spaceText);
  }
}

bool CWizardPageDrX::OnInitDialog()
{
  MarkUserText(DirectXVersionLabel);
  // The version text is written directly and was marked as user data, so text expansion leaves it
  // alone.
  SetWindowTextW(GetDlgItem(DirectXVersionLabel), DirectXVersionText(_setup._directXVersion, _setup._directXRevision));
  return CPropertyPage::OnInitDialog();
}

void CWizardPageDrX::DoDataExchange(CDataExchange &dx) { dx.Check(DirectXCheck, _setup._installDirectX); }

void CWizardPageRes::DoDataExchange(CDataExchange &dx)
{
  // The summary is shown only, rebuilt from the setup object on each load, and never saved back.
  if (dx.IsSaving()) return;
  CStringW summary = WizardSummaryText(_setup);
  dx.Text(SummaryEdit, summary);
}
