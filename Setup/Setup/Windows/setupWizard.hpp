// The setup wizard: the pages that greet the user, take the choices and show the copying.
#pragma once

#include "Setup/Setup/State/setupObject.hpp"

/// Runs the wizard modally; its copy page runs the copy steps. True when it ended with Finish.
bool RunSetupWizard(CSetupObject &setup);
