// The byte layout of bank archives: the one place that states it (the reader and test writers use it).
#pragma once

#include <cstdint>

/// Bank archive, as the reader takes it. All integers are 32-bit little-endian; offsets count
/// from the bank's first byte (the start of the file, of the region, or of the memory block).
///
///   offset 0   [version header]  a header with an empty name (one zero byte), method
///                                MethodVersion, time stamp 0 and data size 0; the unpacked
///                                size and the reserved word may hold anything
///              [properties]      pairs of zero-terminated name and value, ended by an empty
///                                name (one zero byte, no value after it); names compare
///                                ignoring case
///              [coded list]      only with a non-empty "encryption" property: plain size,
///                                coded size, then the coded bytes of the header list
///              header list       headers, each: name (zero-terminated, '/' or '\' between
///                                folders), then the HeaderWord words in that order; the list
///                                ends at a header with an empty name (its words are read
///                                too) or at the end of the data
///   data start data area         the entries' data back to back in header order: an entry
///                                begins at the data start plus the data sizes of all
///                                headers before it
///   data end   trailer           one order byte, then the stored SHA-1 hash of the bank
///
/// Example (102 bytes): version header (0-20); "prefix" 0 "x" 0, then 0 (21-30); header of
/// "a.txt": name, 0, words 0, 3, 0, time, 3 (31-56); terminating header (57-77); 3 data bytes
/// (78-80); order byte (81); hash (82-101).
namespace BankFormat
{
/// Packing methods (the first header word).
enum : uint32_t
{
  MethodStored = 0,              ///< the data are the entry's bytes
  MethodCompressed = 0x43707273, ///< "srpC": LZSS-packed with its 4-byte checksum
  MethodEncrypted = 0x456e6372,  ///< "rcnE": coded by the decoder the "encryption" property names
  MethodVersion = 0x56657273,    ///< "sreV": marks the version header
};

/// The words after a header's name, in file order.
enum HeaderWord
{
  WordMethod,       ///< packing method
  WordUnpackedSize, ///< size after unpacking
  WordReserved,     ///< ignored: the reader computes offsets itself
  WordTimeStamp,    ///< seconds since 1970
  WordDataSize,     ///< bytes in the data area
  WordCount
};

constexpr int WordBytes = 4;                                  ///< size of one word
constexpr int HeaderWordBytes = WordCount * WordBytes;        ///< the words of one header
constexpr int MaxNameLength = 1022;                           ///< longest name that reads back intact
constexpr int NameStorage = 1023;                             ///< name bytes kept before the reader stops reading the name
constexpr int PropertyStorage = 1023;                         ///< property bytes kept; the rest is read and dropped
constexpr int CodedSizesBytes = 2 * WordBytes;                ///< plain size and coded size of a coded list
constexpr int OrderByteSize = 1;                              ///< the order byte of the trailer
constexpr int HashSize = 20;                                  ///< the stored hash (SHA-1)
constexpr unsigned char OrderHeadersFirst = 0;                ///< order byte: hash headers and data in one range

constexpr char PropertyPrefix[] = "prefix";         ///< the bank's path prefix ("\" is appended)
constexpr char PropertyEncryption[] = "encryption"; ///< the decoder of the header list and coded entries
} // namespace BankFormat
