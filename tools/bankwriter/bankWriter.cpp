// BankWriter: bank archives laid out by the reader's constants (setuppack's banks, the tests' fixtures).
#include "tools/bankwriter/bankWriter.hpp"

#include <memory>

#include "El/QStream/dataSignature.hpp"
#include "El/QStream/qOStream.hpp"
#include "El/QStream/ssCompress.hpp"

using namespace BankFormat;

// Byte i holds bits 8i to 8i+7 of the value, so the lowest byte comes first: for 0x01020304 the
// first byte is 0x04.
std::string Word(uint32_t value)
{
  std::string bytes(WordBytes, '\0');
  for (int i = 0; i < WordBytes; ++i) bytes[static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
  return bytes;
}

std::string Sha1Of(const std::string &bytes)
{
  Sha1Calculator sha;
  // The whole input goes to the calculator in one Add call, and the digest is copied out byte for
  // byte.
  sha.Add(bytes.data(), static_cast<int>(bytes.size()));
  ByteArray digest;
  sha.GetResult(digest);
  return std::string(reinterpret_cast<const char *>(digest.Data()), static_cast<size_t>(digest.Size()));
}

namespace
{
/// A header: the name, its zero byte, then the words in file order.
std::string HeaderOf(const std::string &name, uint32_t method, uint32_t unpacked, uint32_t timeStamp, uint32_t dataSize)
{
  // Every slot starts at zero, and the words are written in index order, so the BankFormat indices
  // fix their order in the file.
  uint32_t words[WordCount] = {};
  words[WordMethod] = method;
  words[WordUnpackedSize] = unpacked;
  words[WordReserved] = 0;
  words[WordTimeStamp] = timeStamp;
  words[WordDataSize] = dataSize;
  // An empty name yields a lone zero byte. The version header and the closing header of the list
  // both rely on this.
  std::string bytes = name + '\0';
  for (uint32_t word : words) bytes += Word(word);
  return bytes;
}

std::string Contents(const QOStrStream &out)
{
  QIStreamBufferPos data = out.GetData();
  // An empty stream may give a null pointer, so an empty literal stands in for it before the
  // string is built.
  return std::string(data.Data() ? data.Data() : "", static_cast<size_t>(data.size));
}
} // namespace

BankWriter &BankWriter::Versioned()
{
  _versioned = true;
  return *this;
}

BankWriter &BankWriter::Property(const std::string &name, const std::string &value)
{
  // A property forces the version header, since properties are only written inside it.
  _versioned = true;
  _properties.emplace_back(name, value);
  return *this;
}

BankWriter &BankWriter::Stored(const std::string &name, const std::string &bytes, uint32_t timeStamp)
{
  // A stored entry's unpacked size and data size are both the input's length.
  return Raw(Entry{name, MethodStored, static_cast<uint32_t>(bytes.size()), timeStamp, bytes,
                   static_cast<uint32_t>(bytes.size())});
}

BankWriter &BankWriter::Packed(const std::string &name, const std::string &bytes, uint32_t timeStamp)
{
  QOStrStream out;
  std::unique_ptr<SSCompress> coder(new SSCompress);
  // The unpacked word keeps the original length, while the data size word takes the length of
  // SSCompress's output.
  coder->EncodeBlock(out, bytes.data(), static_cast<int>(bytes.size()));
  std::string packed = Contents(out);
  return Raw(Entry{name, MethodCompressed, static_cast<uint32_t>(bytes.size()), timeStamp, packed,
                   static_cast<uint32_t>(packed.size())});
}

BankWriter &BankWriter::Coded(const std::string &name, const std::string &bytes, IFilebankEncryption &coder)
{
  QOStrStream out;
  coder.Encode(out, bytes.data(), static_cast<int>(bytes.size()));
  std::string coded = Contents(out);
  // Coded entries always get time stamp 0.
  return Raw(Entry{name, MethodEncrypted, static_cast<uint32_t>(bytes.size()), 0, coded,
                   static_cast<uint32_t>(coded.size())});
}

BankWriter &BankWriter::Raw(const Entry &entry)
{
  _entries.push_back(entry);
  return *this;
}

BankWriter &BankWriter::CodeHeaderList(IFilebankEncryption &coder)
{
  // The coder is only pointed to, not owned, so it must outlive every later HeaderBytes, DataStart
  // or Build call.
  _listCoder = &coder;
  return *this;
}

BankWriter &BankWriter::Order(unsigned char order)
{
  _order = order;
  return *this;
}

BankWriter &BankWriter::NoTrailer()
{
  _trailer = false;
  return *this;
}

std::string BankWriter::ListBytes() const
{
  std::string list;
  for (const Entry &entry : _entries)
    list += HeaderOf(entry.name, entry.method, entry.unpacked, entry.timeStamp, entry.dataSize);
  // An all-zero header with an empty name closes the list.
  list += HeaderOf("", 0, 0, 0, 0);
  return list;
}

std::string BankWriter::HeaderBytes() const
{
  std::string bytes;
  if (_versioned)
  {
    bytes += HeaderOf("", MethodVersion, 0, 0, 0);
    // Each property is written as name, zero, value, zero, and the extra zero byte that follows
    // ends them.
    for (const auto &property : _properties) bytes += property.first + '\0' + property.second + '\0';
    bytes += '\0';
  }
  std::string list = ListBytes();
  if (!_listCoder) return bytes + list;
  QOStrStream out;
  _listCoder->Encode(out, list.data(), static_cast<int>(list.size()));
  std::string coded = Contents(out);
  // The coded list is preceded by two words, the plain list's length and then the coded length.
  return bytes + Word(static_cast<uint32_t>(list.size())) + Word(static_cast<uint32_t>(coded.size())) + coded;
}

uint32_t BankWriter::DataStart() const
{
  // The header bytes are rebuilt here, list coding included, just to measure them.
  return static_cast<uint32_t>(HeaderBytes().size());
}

std::string BankWriter::Build() const
{
  std::string headers = HeaderBytes();
  std::string data;
  for (const Entry &entry : _entries) data += entry.data;
  if (!_trailer) return headers + data;
  // The written order is always headers then data; only the hashed range follows the order byte,
  // with data first for any value other than OrderHeadersFirst.
  std::string hashed = _order == OrderHeadersFirst ? headers + data : data + headers;
  // The trailer is the order byte followed by the 20-byte SHA-1 digest.
  return headers + data + static_cast<char>(_order) + Sha1Of(hashed);
}
