// Post-install programs: the finish actions of the script's E, O and W lines.
#pragma once

#include "Setup/Setup/State/setupObject.hpp"

/// @name A finish action line's fixed character positions
/// @{
constexpr int FinishKindPosition = 0;    ///< E, O or W (either case)
constexpr int FinishTickPosition = 2;    ///< "+": the check box starts ticked
constexpr int FinishBasePosition = 4;    ///< D install folder, S setup folder, A (or other) none
constexpr int FinishTargetPosition = 6;  ///< the target text, up to the first "|" from here
constexpr int FinishShortestLine = 4;    ///< shorter lines are never carried out
/// @}

/// The check-box caption of a finish action line: the text after the first "|" at or after
/// FinishTargetPosition. False when the line has no such "|" (it has no check box).
bool FinishActionCaption(const CStringW &line, CStringW &caption);

/// Carries out finish action `index` (a line of _finishActions): E starts a program (or, with
/// base A, makes the desktop or Send To shortcuts and rewrites the logs), O opens a document,
/// W starts a program and waits for it. True when a W program was started and waited for.
bool RunFinishAction(CSetupObject &setup, int index);
