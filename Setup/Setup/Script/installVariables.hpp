// Install variables in the texts of registry values: "%(INSTALL_PATH)", "%(REG:root:key:value)".
#pragma once

#include "Es/Strings/rString.hpp"

class CSetupObject;
class ISetupPlatform;

/// `text` with every reference replaced, in one pass (values are never searched again): "%%"
/// gives "%"; "%(" name ")" gives the variable's value; a reference that cannot be resolved,
/// and a "%" before anything else, give nothing (the char after such a "%" stays).
RString ExpandVariables(const RString &text, CSetupObject &setup);
/// The value of the reference whose text starts at `position`, just after a "%"; `position`
/// moves past the reference (it stays when no "(" follows; it moves to the end of the text
/// when the ")" is missing). Names, ignoring case: INSTALL_PATH (the install folder without a
/// trailing "\" or "/") and REG: followed by ReadRegistryVariable's text.
RString ResolveVariable(const char *&position, CSetupObject &setup);
/// The registry value named by "root:key:value name" (root "hklm", "hkcu" or "hkcr", any
/// case; any value type read as text, at most 2048 bytes) in UTF-8; null when the
/// text, the key or the value is not there.
RString ReadRegistryVariable(const RString &text, ISetupPlatform &platform);
/// The install folder in UTF-8.
RString GetInstallFolderUtf8(const CSetupObject &setup);
