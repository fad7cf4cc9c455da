// The setup wizard: the pages that greet the user, take the choices and show the copying.
#pragma once

#include "Setup/Setup/State/setupObject.hpp"

/// Runs the wizard modally; its copy page runs the copy steps. Tells how it ended.
WizardEnd RunSetupWizard(CSetupObject &setup);
