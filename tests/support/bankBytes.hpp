// A small bank archive of stored entries in memory, for tests that read files from a bank.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "El/QStream/fileBuffer.hpp"
#include "El/QStream/qFBank.hpp"
#include "tools/bankwriter/bankWriter.hpp"

/// A bank with a version header and no properties, holding the (name, bytes) entries stored.
inline std::string BankBytes(const std::vector<std::pair<std::string, std::string>> &entries)
{
  BankWriter writer;
  writer.Versioned();
  for (const auto &entry : entries) writer.Stored(entry.first, entry.second);
  return writer.Build();
}

/// A bank opened over `bytes`, which must outlive it.
inline CountedRef<QFBank> OpenMemoryBank(const std::string &bytes)
{
  CountedRef<QFBank> bank(new QFBank);
  bank->OpenBuffer(new FileBufferFromMemory(bytes.data(), static_cast<int>(bytes.size())));
  return bank;
}
