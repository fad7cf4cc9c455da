// Post-install programs: the finish actions of the script's E, O and W lines.
#pragma once

#include "Setup/Setup/State/setupObject.hpp"

/// Carries out finish action `index` (a line of _finishActions): E starts a program, O opens a
/// document, W starts a program and waits for it. True when a W program was started and
/// waited for.
bool RunFinishAction(CSetupObject &setup, int index);
