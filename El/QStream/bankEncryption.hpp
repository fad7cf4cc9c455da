// IFilebankEncryption, the decoders of coded bank data, and the registry that names them.
#pragma once

#include "El/QStream/qStream.hpp"
#include "Es/Types/refCount.hpp"

/// A decoder of coded bank data: a coded header list, or entries of method
/// BankFormat::MethodEncrypted. A bank names its decoder in its "encryption" property.
class IFilebankEncryption : public RefCount
{
public:
  /// Fills exactly `size` bytes at `out` from the coded input; false when the input does not
  /// decode to that many bytes.
  virtual bool Decode(char *out, int size, QIStream &in) = 0;
  /// Writes the coded form of `size` bytes (the counterpart of Decode, for bank writers);
  /// false when coding fails.
  virtual bool Encode(QOStream &out, const char *data, int size) = 0;
  /// The argument the decoder was made with.
  virtual int GetArgument() const = 0;
};

/// Makes a new decoder from an argument (the bank reader passes 0).
typedef IFilebankEncryption *(*BankEncryptionFactory)(int argument);

/// Registers a decoder under `name` (compared ignoring case). A name registered already is
/// refused with the error report "Ecryption %s already registered".
void RegisterBankEncryption(const char *name, BankEncryptionFactory factory);
/// A new decoder of the name (ignoring case) made from `argument`; null, with the error report
/// "Unknown encryption %s", when no decoder has that name.
CountedRef<IFilebankEncryption> FindBankEncryption(const char *name, int argument);
