// What the native body of a game's lock offers the tests beside the lock itself.
#pragma once

#include "Setup/Common/gameLock.hpp"

/// Makes the lock of `keyName` held by another program of kind `holder`, as a second program
/// would see it (Refused: one the system refuses, access denied); None makes it free again
/// (also when this process held it).
void HoldGameLockElsewhere(const CStringW &keyName, GameLockHolder holder);
