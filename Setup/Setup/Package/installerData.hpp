// The installer's data banks, unpacked into the temporary installer folder.
#pragma once

#include "El/QStream/qFBankEntry.hpp"

/// Resource banks of the installer: redistributables, the CRC list and plain items; and the
/// DirectX redistributable.
constexpr char ThirdPartyDataResource[] = "SETUP_3RD_PARTY_AND_DATA";
constexpr char DirectXInstallerResource[] = "DIRECTX_INSTALLER";

/// Creates the folders along the narrow `path`: the text before each "\" in turn (errors
/// ignored); the part after the last "\" is not created.
void CreateDirectoryPath(const char *path);

/// QFBank::ForEach callback: writes `entry` of the bank in `context` (an extraction context of
/// ExtractResourceBank) below its folder. Entries whose names would leave the folder are skipped.
void ExtractBankEntry(const QFBankEntry &entry, QFBankEntryMap *entries, void *context);
