// The setup wizard's pages (Windows only): welcome, information, licence, install folder,
// DirectX, summary and the copy page that drives the installation.
#pragma once

#include "Setup/Setup/State/setupObject.hpp"
#include "Setup/WinApp/propertySheet.hpp"

class CSetupWizardDlg;

/// A page of the setup wizard: it knows the setup object.
class CSetupWizardPage : public CPropertyPage
{
public:
  CSetupWizardPage(CSetupObject &setup, int templateId) : CPropertyPage(templateId), _setup(setup) {}

protected:
  /// The wizard the page belongs to.
  CSetupWizardDlg *GetWizard() const;
  /// Shows the first bitmap file of `paths` that loads, scaled to the frame `frameId`, in the
  /// picture control `pictureId`, which is moved onto the frame; nothing when none loads.
  void ShowFramedPicture(int frameId, int pictureId, std::initializer_list<CStringW> paths);
  /// Marks control `id` as showing the user's data, which the wizard's text expansion leaves
  /// as it is.
  void MarkUserText(int id);
  /// The rectangle of control `id` in the page's client coordinates.
  RECT ControlRect(int id) const;
  /// Deletes the picture shown by ShowFramedPicture.
  void OnDestroy() override;

  CSetupObject &_setup;      ///< the installation
  HBITMAP _picture = nullptr; ///< bitmap shown by ShowFramedPicture, owned
};

/// Welcome page (template 141): the all-users check box (shown when "allusers") and the
/// welcome picture.
class CWizardPageAllUsers : public CSetupWizardPage
{
public:
  explicit CWizardPageAllUsers(CSetupObject &setup) : CSetupWizardPage(setup, 141) {}

protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange &dx) override;
};

/// Information page (template 143): the information document.
class CWizardPageInfo : public CSetupWizardPage
{
public:
  explicit CWizardPageInfo(CSetupObject &setup) : CSetupWizardPage(setup, 143) {}

protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange &dx) override;

private:
  CStringW _text; ///< the document shown
};

/// Licence page (template 142): the licence and the agree / disagree choice; Next stays off
/// until the user agrees.
class CWizardPageLicence : public CSetupWizardPage
{
public:
  explicit CWizardPageLicence(CSetupObject &setup) : CSetupWizardPage(setup, 142) {}

protected:
  bool OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  void DoDataExchange(CDataExchange &dx) override;

private:
  int _agreement = 1; ///< radio group: 0 agree, 1 disagree
  CStringW _text;     ///< the licence shown
};

/// Install-folder page (template 106): the folder, its free space, the folder browser and the
/// checks made on Next.
class CWizardPageDir : public CSetupWizardPage
{
public:
  explicit CWizardPageDir(CSetupObject &setup) : CSetupWizardPage(setup, 106) {}

protected:
  bool OnInitDialog() override;
  bool OnSetActive() override;
  LRESULT OnWizardNext() override;
  bool OnCommand(int id, int code, HWND control) override;
  void DoDataExchange(CDataExchange &dx) override;

private:
  /// The space text for the folder text.
  void UpdateSpaceText();
  /// The folder browser (button 1006).
  void OnBrowse();
  static int CALLBACK BrowseFolderCallback(HWND hwnd, UINT message, LPARAM lParam, LPARAM data);

  CStringW _folderText;      ///< the folder in the edit, without a trailing backslash
  CStringW _spaceText;       ///< free and required space, or why it is unknown
  bool _activated = false;   ///< the page was active before
};

/// DirectX page (template 108): the version found and the choice to install DirectX.
class CWizardPageDrX : public CSetupWizardPage
{
public:
  explicit CWizardPageDrX(CSetupObject &setup) : CSetupWizardPage(setup, 108) {}

protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange &dx) override;
};

/// Summary page (template 109): the install folder and the DirectX choice. Built with the
/// wizard, never added to it.
class CWizardPageRes : public CSetupWizardPage
{
public:
  explicit CWizardPageRes(CSetupObject &setup) : CSetupWizardPage(setup, 109) {}

protected:
  void DoDataExchange(CDataExchange &dx) override;
};

/// Copy page (template 110): runs the installation's steps from its timer, shows the progress,
/// the file being copied, the slide show, and plays the setup sound; ends the wizard with
/// Finish once the installation reached its result step.
class CWizardPageSetup : public CSetupWizardPage
{
public:
  explicit CWizardPageSetup(CSetupObject &setup) : CSetupWizardPage(setup, 110) {}

  /// True while a timer tick runs steps (a step's message box may be open) or the page waits
  /// for the user: the wizard then leaves cancelling for later.
  bool IsBusy() const { return _busy; }
  /// Sets or clears the busy flag (the wizard holds it while it asks whether to cancel).
  void SetBusy(bool busy) { _busy = busy; }
  /// Stops the timer and the workers and ends the wizard with `result`.
  void FinishCopyPage(INT_PTR result);

protected:
  bool OnInitDialog() override;
  void OnTimer(UINT_PTR timerId) override;
  void OnDestroy() override;

private:
  /// Shows the copied share, the file being copied and the next slide-show picture (unless the
  /// tick has already changed the picture). The file's names change with every file: they are
  /// written at most every few hundredths of a second, unless `now` asks for them at once.
  void ShowCopyState(bool now);

  CStringW _lastSource;      ///< source text shown
  CStringW _lastDestination; ///< destination text shown
  DWORD _namesShownAt = 0;   ///< tick count when the names were last written
  int _percentShown = -1;    ///< the progress bar's position
  int _pictureIndex = 0;     ///< next slide-show picture
  bool _pictureChanged = false; ///< the running tick has moved on to the next picture
  bool _busy = false;        ///< a tick runs, or the wizard asks the user
  bool _timerRunning = false; ///< the step timer runs
};
