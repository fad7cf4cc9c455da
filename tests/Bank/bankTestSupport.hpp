// Helpers of the bank tests: files, entry reads, listings, and a coder for coded banks.
#pragma once

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "El/QStream/bankEncryption.hpp"
#include "El/QStream/qFStreamB.hpp"
#include "El/QStream/qOStream.hpp"

/// Writes `bytes` to `name` (relative to the test's scratch folder) and returns the name.
inline std::string WriteFile(const std::string &name, const std::string &bytes)
{
  std::ofstream file(name, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return name;
}

/// The bytes of a file ("" when it cannot be read).
inline std::string FileBytes(const std::string &path)
{
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

/// Everything a stream still holds.
inline std::string ReadRest(QIStream &in)
{
  std::string all;
  char chunk[4096];
  for (;;)
  {
    int n = in.Read(chunk, sizeof(chunk));
    all.append(chunk, static_cast<size_t>(n));
    if (n < static_cast<int>(sizeof(chunk))) return all;
  }
}

/// All bytes of a buffer.
inline std::string BufferBytes(IFileBuffer *buffer)
{
  QIStreamDataSource in;
  in.Init(buffer, 0, -2);
  return ReadRest(in);
}

/// The bytes of an entry read through QIFStreamB::OpenInBank, or "<failed>".
inline std::string ReadEntry(QFBank &bank, const char *name)
{
  QIFStreamB in;
  in.OpenInBank(bank, name);
  if (in.Fail()) return "<failed>";
  return ReadRest(in);
}

/// The entries in bank order as "name@start+size" separated by blanks.
inline std::string EntryList(QFBank &bank)
{
  AutoArray<const QFBankEntry *> entries;
  bank.GetEntriesInBankOrder(entries);
  std::string list;
  for (const QFBankEntry *entry : entries)
  {
    if (!list.empty()) list += ' ';
    list += std::string(entry->name.Data()) + '@' + std::to_string(entry->startOffset) + '+' +
            std::to_string(entry->dataSize);
  }
  return list;
}

/// A bank's bytes in a heap block of exactly their size (so that reading past them is caught
/// by the sanitizers), served by a FileBufferFromMemory.
class MemoryBank
{
public:
  explicit MemoryBank(const std::string &bytes)
    : _bytes(new char[bytes.size() ? bytes.size() : 1]), _buffer(new FileBufferFromMemory(_bytes.get(), static_cast<int>(bytes.size())))
  {
    if (!bytes.empty()) std::memcpy(_bytes.get(), bytes.data(), bytes.size());
  }
  IFileBuffer *Buffer() const { return _buffer; }

private:
  std::unique_ptr<char[]> _bytes;
  CountedRef<IFileBuffer> _buffer;
};

/// A coder for coded banks: every byte xor 0x5A, the argument added to the key.
class XorCoder : public IFilebankEncryption
{
public:
  explicit XorCoder(int argument = 0) : _argument(argument) {}
  bool Decode(char *out, int size, QIStream &in) override
  {
    int read = in.Read(out, size);
    for (int i = 0; i < size; ++i) out[i] = static_cast<char>(out[i] ^ Key());
    return read == size;
  }
  bool Encode(QOStream &out, const char *data, int size) override
  {
    for (int i = 0; i < size; ++i) out.Put(static_cast<char>(data[i] ^ Key()));
    return true;
  }
  int GetArgument() const override { return _argument; }

  /// Registers the coder as "xortest" (once per program).
  static void Register()
  {
    static bool done = false;
    if (done) return;
    RegisterBankEncryption("xortest", [](int argument) -> IFilebankEncryption * { return new XorCoder(argument); });
    done = true;
  }

private:
  char Key() const { return static_cast<char>(0x5A + _argument); }
  int _argument;
};
