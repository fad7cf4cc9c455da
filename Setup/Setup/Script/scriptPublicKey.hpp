// The public key that installation scripts must be signed with, built into the program.
#pragma once

/// Size of a CryptoAPI public-key blob of a 1024-bit RSA key (PUBLICKEYBLOB header, RSAPUBKEY,
/// modulus).
constexpr int ScriptPublicKeySize = 148;

/// The key blob, as `openssl rsa -pubout -outform MSBLOB` writes it. Chosen at build time by
/// the CMake setting SETUP_SCRIPT_PUBLIC_KEY (a development key pair made in the build folder
/// when it is not set).
extern const unsigned char ScriptPublicKey[ScriptPublicKeySize];

/// Which key that is, as a line of the log: "Script key: the development key of one build, not
/// for a release" or "Script key: the publisher's key (SETUP_SCRIPT_PUBLIC_KEY)". makepackage.py
/// finds the first in a setup program's bytes and warns.
extern const char ScriptKeyOrigin[];
