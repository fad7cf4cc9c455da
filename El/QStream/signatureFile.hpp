// The search for a bank's signature files ("<bank file>.<key>.vxsign") beside it.
#pragma once

#include "El/QStream/dataSignature.hpp"

/// Finds a signature file of the bank at `bankPath` (folder and file name, '\' between them):
/// a file in the bank's folder named like the bank file followed by ".*.vxsign" (names
/// compared ignoring case), made with one of `acceptedKeys`, of at least `minimumVersion`.
/// The first such file is copied into `out`; false when there is none.
bool FindSignatureFile(DataSignature &out, const RString &bankPath, const AutoArray<SignatureKey> &acceptedKeys,
                       int minimumVersion);

/// Whether the bank at `bankPath` has a signature file made with a key of one of `keyNames`
/// (ignoring case). The key names of a bank's signature files are read once and kept in
/// GSignatureFileCache for the run; no signature is verified here.
bool FindSignatureFileCached(const RString &bankPath, const AutoArray<RString> &keyNames);
