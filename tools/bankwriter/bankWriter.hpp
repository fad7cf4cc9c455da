// BankWriter: builds bank archives from the reader's own layout constants, for setuppack and the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "El/QStream/bankEncryption.hpp"
#include "El/QStream/bankFormat.hpp"

/// Builds a bank in memory: optional version header with properties, a header list (plain or
/// coded), the data area and the trailer (order byte and SHA-1 hash over the ranges the order
/// byte names). Entries may be stored, LZSS-packed (packed here) or coded by a decoder.
class BankWriter
{
public:
  /// One header and its data, as they will be written.
  struct Entry
  {
    std::string name;     ///< as written
    uint32_t method;      ///< BankFormat::Method...
    uint32_t unpacked;    ///< unpacked size word
    uint32_t timeStamp;   ///< time stamp word
    std::string data;     ///< bytes in the data area
    uint32_t dataSize;    ///< data size word (normally data.size())
  };

  /// Writes a version header even without properties.
  BankWriter &Versioned();
  /// Adds a property (and so a version header).
  BankWriter &Property(const std::string &name, const std::string &value);
  /// A stored entry (its unpacked size word is its size).
  BankWriter &Stored(const std::string &name, const std::string &bytes, uint32_t timeStamp = 0);
  /// An LZSS-packed entry of `bytes`.
  BankWriter &Packed(const std::string &name, const std::string &bytes, uint32_t timeStamp = 0);
  /// An entry coded by `coder` (method MethodEncrypted).
  BankWriter &Coded(const std::string &name, const std::string &bytes, IFilebankEncryption &coder);
  /// Any header with any data.
  BankWriter &Raw(const Entry &entry);
  /// Codes the header list with `coder` (the "encryption" property must name it).
  BankWriter &CodeHeaderList(IFilebankEncryption &coder);
  /// Order byte of the trailer (0: headers and data hashed in one range; else data first).
  BankWriter &Order(unsigned char order);
  /// Leaves out the trailer.
  BankWriter &NoTrailer();

  /// The bank's bytes.
  std::string Build() const;
  /// Offset of the data area in the built bank.
  uint32_t DataStart() const;

private:
  std::string HeaderBytes() const;
  std::string ListBytes() const;

  bool _versioned = false;
  std::vector<std::pair<std::string, std::string>> _properties;
  std::vector<Entry> _entries;
  IFilebankEncryption *_listCoder = nullptr;
  unsigned char _order = BankFormat::OrderHeadersFirst;
  bool _trailer = true;
};

/// The bytes of a little-endian 32-bit word.
std::string Word(uint32_t value);
/// The SHA-1 of some bytes (through the library's Sha1Calculator).
std::string Sha1Of(const std::string &bytes);
