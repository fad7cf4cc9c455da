// The larger steps of the step machine, each in a file of its own; RunStep dispatches to them.
#pragma once

#include "Setup/Setup/State/setupObject.hpp"

/// @name Steps (each returns the next step)
/// @{
/// StepStart: the administrator-rights test with the elevated restart, the preparation, the
/// earlier-installation questions; then the version check or the wizard.
int RunStartStep(CSetupObject &setup);
/// The start step once the script is prepared: the questions about an earlier installation
/// (unless "forceinstall" is "yes"), the setup-mode message; then the version check or the
/// wizard. A silent forced installation over an earlier one goes straight to StepCopyBegin.
int StartStepAfterPreparation(CSetupObject &setup);
/// StepUpgrade: runs the earlier installation's uninstall program in upgrade mode and waits.
int RunUpgradeStep(CSetupObject &setup);
/// StepCopy: one item per call (its disc, language variant, destination, condition, copy).
int RunCopyStep(CSetupObject &setup);
/// StepVersionCheck: the installed game's version against the script's requirement.
int RunVersionCheckStep(CSetupObject &setup);
/// StepResult: the result message, the rollback or the finish actions, the clean-up.
int RunResultStep(CSetupObject &setup);
/// @}

/// @name Parts of the copy step
/// @{
/// Chooses the source of the user's language (the stringtable's current language) for an item:
/// a source "name#Language" is only for that language (its destination loses its "#" part);
/// a source whose text from its first "." begins with a suffix of GLanguageSuffixTable is a
/// variant and never installed by itself; otherwise a variant in the setup folder replaces the
/// source: the source with GLanguageSuffix before its first ".", else the source followed by
/// "#" and the language. False when the item is not to be installed.
bool ChooseLanguageVariant(CSetupObject &setup, CStringW &source, CStringW &destination);
/// The path `destination` names below the item's base folder (the install folder when it has
/// none): a destination that begins with "\" is put right after the folder.
CStringW CopyDestination(const CSetupObject &setup, const CSetupFileItem &item, const CStringW &destination);
/// @}

/// The number written by the leading decimal digits of `text` (0 when there are none).
unsigned LeadingNumber(const CStringW &text);
