// Keyed hashes of names: SipHash-2-4 under a key drawn once per process, so that whoever writes
// a file cannot choose names that share one hash (and one bucket of a map).
#pragma once

#include <cstddef>
#include <cstdint>

/// A 128-bit SipHash key: its bytes 0-7 and 8-15 read little-endian.
struct HashKey
{
  uint64_t k0; ///< key bytes 0-7
  uint64_t k1; ///< key bytes 8-15
};

/// SipHash-2-4 of `size` bytes under `key`. With `foldCase`, 'A' to 'Z' are hashed as 'a' to
/// 'z' (so texts equal after AsciiToLower hash alike).
uint64_t SipHash24(const HashKey &key, const void *data, size_t size, bool foldCase = false);

/// The key of this process, drawn from the system's generator on first use (from the clock and
/// the process's addresses should the generator fail). Fixed from then until exit.
const HashKey &ProcessHashKey();

/// SipHash-2-4 of `size` bytes under the process key, folded to 32 bits.
unsigned KeyedHash(const void *data, size_t size);
/// The same for a NUL-terminated text.
unsigned KeyedStringHash(const char *text);
/// The same with 'A' to 'Z' hashed as 'a' to 'z'.
unsigned KeyedStringHashNoCase(const char *text);

/// The hash of std::unordered_ containers over texts (std::string, std::wstring) read from
/// files: the keyed hash of the text's bytes.
struct KeyedTextHasher
{
  template <class Text>
  size_t operator()(const Text &text) const
  {
    return KeyedHash(text.data(), text.size() * sizeof(typename Text::value_type));
  }
};
