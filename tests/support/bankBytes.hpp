// Writes a small bank archive of stored entries in memory, for tests that read files from a bank.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "El/QStream/bankFormat.hpp"
#include "El/QStream/fileBuffer.hpp"
#include "El/QStream/qFBank.hpp"

/// A header's words in file order.
inline std::string BankHeaderWords(uint32_t method, uint32_t unpackedSize, uint32_t dataSize)
{
  uint32_t words[BankFormat::WordCount] = {};
  words[BankFormat::WordMethod] = method;
  words[BankFormat::WordUnpackedSize] = unpackedSize;
  words[BankFormat::WordDataSize] = dataSize;
  std::string bytes;
  for (uint32_t word : words)
    for (int i = 0; i < BankFormat::WordBytes; ++i) bytes += static_cast<char>(word >> (8 * i) & 0xFF);
  return bytes;
}

/// A bank without properties holding the (name, bytes) entries stored, and a zero hash.
inline std::string BankBytes(const std::vector<std::pair<std::string, std::string>> &entries)
{
  std::string bank(1, '\0');
  bank += BankHeaderWords(BankFormat::MethodVersion, 0, 0);
  bank += '\0'; // no properties
  for (const auto &entry : entries)
  {
    uint32_t size = static_cast<uint32_t>(entry.second.size());
    bank += entry.first + '\0' + BankHeaderWords(BankFormat::MethodStored, size, size);
  }
  bank += '\0' + BankHeaderWords(0, 0, 0);
  for (const auto &entry : entries) bank += entry.second;
  bank += static_cast<char>(BankFormat::OrderHeadersFirst);
  bank += std::string(BankFormat::HashSize, '\0');
  return bank;
}

/// A bank opened over `bytes`, which must outlive it.
inline CountedRef<QFBank> OpenMemoryBank(const std::string &bytes)
{
  CountedRef<QFBank> bank(new QFBank);
  bank->OpenBuffer(new FileBufferFromMemory(bytes.data(), static_cast<int>(bytes.size())));
  return bank;
}
