// CResultOK: the dialog at the end of a successful installation, with a check box per finish
// action that has a caption (Windows only).
#pragma once

#include "Setup/Setup/State/setupObject.hpp"
#include "Setup/WinApp/dialog.hpp"

/// @name Dialog template 137 and its controls
/// @{
constexpr int ResultOKTemplate = 137;
constexpr int ResultOKMessageId = 1033; ///< the message text above the check boxes
/// Gap in client pixels below the last shown control, and below the button.
constexpr int ResultOKGap = 7;
/// @}

/// The check box of finish action `index` (0 to 9): each caption in the template ends in the
/// digit of its action, and ids 1031 and 1032 stand in swapped order.
int ResultOKCheckBoxId(int index);

/// Shows the finish actions that have a caption as check boxes (ticked when their line asks
/// for it); the OK button sits 7 pixels below the last one shown. Pressing it sets the setup
/// object's run flags from the boxes; closing the dialog otherwise leaves them as they were.
class CResultOK : public CDialog
{
public:
  explicit CResultOK(CSetupObject &setup, HWND parent = nullptr) : CDialog(ResultOKTemplate, parent), _setup(&setup) {}

protected:
  /// Hides every box, shows those of captioned actions, expands the "$" texts, lays out.
  bool OnInitDialog() override;
  /// When saving: run flag i := the check state of action i's box.
  void DoDataExchange(CDataExchange &dx) override;

private:
  CSetupObject *_setup; ///< the installation whose finish actions are offered
};
