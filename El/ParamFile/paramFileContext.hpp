// ParamFileContext: the state of one binarized configuration transfer (version, names, source).
#pragma once

#include <memory>

#include "Es/Containers/array.hpp"
#include "Es/Framework/appFrame.hpp"
#include "Es/Strings/bString.hpp"
#include "Es/Types/refCount.hpp"

class SerializeBinStream;
class IParamClassSource;
class IParamArrayValue;
class ParamEntry;
class ParamNameCache;

// Binarized configuration file (all numbers little-endian, unaligned):
//
//   offset  size  field
//   0       4     signature 0x50617200: the bytes 00 72 61 50
//   4       4     0 (older writers may leave it out: a first word that is not 0 is the version)
//   8       4     version: 8 (written), 7, 4, 3 or 2 (read); 5 and 6 are refused
//   version 8:  12  4  trailing offset (absolute position of the evaluator state)
//   version 7:  12  4  string-table offset (int32 count, then that many strings)
//               16  4  trailing offset
//   versions 2-4: no offsets; the evaluator state follows the root body
//   then the class body of the root, and at the trailing offset the evaluator state.
//
// Class body, versions 7 and 8:
//   base name ("" without a base) | member count (varint) | member records |
//   int32 end offset (just after the last nested body) | nested class bodies, in member order
// Class body, versions 2-4:
//   own name | base name (plain string) | member count | member records, where a class record
//   is followed directly by the nested class's whole body (no offsets)
//
// Member record: type byte (ParamEntryTypeCode), then
//   0 class        name, int32 absolute offset of its body (versions 7, 8)
//   1 value        value type byte (ParamValueTypeCode), name, payload
//   2 array        name, item count, items: value type byte and payload each
//   3 declaration  name
//   4 deletion     name
// Payloads: string and expression texts are name transfers, floats float32, ints int32, a
// nested list (items only) an item count and items.
//
// Names: a NUL-terminated string in version 8; before, an index into the string table
// (int32 in version 2, varint from 3): in versions 2-4 an index equal to the table size is
// followed by a new string appended to the table; version 7 stores the whole table at its
// offset. Counts are int32 before version 4, varints from 4 on. A varint holds an unsigned
// 32-bit number in 7-bit groups, lowest first, the high bit set when another byte follows.

/// The signature that opens every binarized configuration file: the bytes 00 72 61 50.
constexpr int ParamFileSignature = 0x50617200;
/// The version that ParamFile::SaveBin writes.
constexpr int ParamFileVersionCurrent = 8;
/// From this version on, names are strings (before: string-table indexes).
constexpr int ParamFileVersionNameStrings = 8;
/// From this version on, class bodies carry end offsets and nested bodies lie behind them.
constexpr int ParamFileVersionBodyOffsets = 5;
/// From this version on, the string table is stored whole (no new strings inline).
constexpr int ParamFileVersionNoInlineNames = 5;
/// From this version on, base names are name transfers (before: plain strings).
constexpr int ParamFileVersionBaseNameTransfer = 6;
/// From this version on, a class body does not begin with the class's own name.
constexpr int ParamFileVersionNoOwnName = 7;
/// From this version on, member and item counts are varints.
constexpr int ParamFileVersionVarIntCounts = 4;
/// From this version on, string-table indexes are varints.
constexpr int ParamFileVersionVarIntIndexes = 3;
/// Where the root body starts in version 8.
constexpr int ParamFileRootOffset8 = 16;
/// Longest varint: five 7-bit groups hold 32 bits.
constexpr int ParamFileVarIntMaxBytes = 5;

/// The type byte of a member record.
enum ParamEntryTypeCode
{
  ParamEntryTypeClass = 0,    ///< class with a body
  ParamEntryTypeValue = 1,    ///< value
  ParamEntryTypeArray = 2,    ///< array
  ParamEntryTypeDeclared = 3, ///< declared class (ParamClassDecl)
  ParamEntryTypeDeleted = 4,  ///< deletion record (ParamClassDelete)
};

/// The type byte of a value or an array item.
enum ParamValueTypeCode
{
  ParamValueTypeString = 0,     ///< string
  ParamValueTypeFloat = 1,      ///< float32
  ParamValueTypeInt = 2,        ///< int32
  ParamValueTypeArray = 3,      ///< nested item list (items only)
  ParamValueTypeExpression = 4, ///< expression text
};

/// The state of one binarized transfer. While a file is transferred, the serializer's context
/// slot points at it, so every SerializeBin operation reaches the version and the names here.
class ParamFileContext
{
public:
  /// A context with the whole-tree flag given, no version read yet (-1), no source and no
  /// trailing section (-1).
  explicit ParamFileContext(bool wholeTree = true);
  virtual ~ParamFileContext();
  ParamFileContext(const ParamFileContext &) = delete;
  ParamFileContext &operator=(const ParamFileContext &) = delete;

  /// Transfers the signature (SerializeBinStream::TransferVersion with 0x50617200 as both
  /// bounds). On a mismatch while loading the serializer's error becomes ParamFileNotBinarized
  /// and the answer false.
  virtual bool CheckSignature(SerializeBinStream &f);

  /// Reads the version and the header offsets after the signature (and, for version 7, the
  /// string table). A version that is not read gives "Bad version %d in ParamFile %s" through
  /// FrameReportFailure, the serializer's error ParamFileBadVersion and false.
  bool ReadVersion(SerializeBinStream &f);
  /// Reads the version-7 string table at the read position: an int32 count and the strings.
  /// A count that the rest of the data cannot hold is a structure error (ParamFileStructure).
  void LoadStringTable(SerializeBinStream &f);

  /// Transfers a name: a string in version 8, an index into the string table before (with the
  /// string inline at its first use in versions 2 to 4). A bad index is a structure error.
  void TransferName(SerializeBinStream &f, RStringBanked &name);
  /// An int32 below version `threshold`, a varint from it on.
  void TransferInt(SerializeBinStream &f, int &value, int threshold);

  /// The context of a serializer (its context slot), or null outside a configuration transfer.
  static ParamFileContext *Of(SerializeBinStream &f);

  /// @name Damage checks while loading
  /// Each reports what was wrong, where and the numbers involved through FrameReportError and
  /// sets the serializer's error to ParamFileStructure unless an error is already set.
  /// @{
  /// Reports a structure error in the file being read.
  void StructureError(SerializeBinStream &f, const char *format, ...) ES_PRINTF_FORMAT(3, 4);
  /// True (and the structure error set) when the data ended under a read.
  bool DataEnded(SerializeBinStream &f);
  /// Bytes left in the input from the read position; a large number when the size is unknown.
  static int BytesLeft(SerializeBinStream &f);
  /// True when `count` records of at least `minBytes` each fit in the bytes left; else the
  /// structure error naming `what` and the count.
  bool CountFits(SerializeBinStream &f, int count, int minBytes, const char *what);
  /// The source's debug name, or "No source".
  RString SourceName() const;
  /// @}

  /// @name Transfer state
  /// @{
  AutoArray<RStringBanked> _strings;     ///< string table, used only before version 8
  int _version;                          ///< file version, -1 until read or written
  CountedRef<IParamClassSource> _source; ///< where the bodies come from, may be null
  bool _wholeTree;                       ///< nested bodies are always read at once
  int _trailingOffset;                   ///< absolute position of the trailing section, -1 when none
  std::unique_ptr<ParamNameCache> _names; ///< names loaded so far (version 8), made on first use
  /// @}
};

/// Transfers a varint: the value as an unsigned 32-bit number in groups of 7 bits, lowest
/// first, the high bit of each byte set when another follows. A varint that runs into the end
/// of the data, or has more than five bytes, is a structure error (4) and reads as 0.
void TransferVarInt(SerializeBinStream &f, int &value);

/// Reads a value type byte and makes an empty unnamed value entry of that kind. Another byte
/// is reported ("Unknown value type %d") and, as the file is damaged, gives the structure
/// error (4) and null.
ParamEntry *CreateValueEntry(SerializeBinStream &f);

/// Reads a value type byte and makes an empty array item of that kind (a counted reference
/// must take it). Another byte is reported ("Unknown array value type %d") and gives the
/// structure error (4) and null.
IParamArrayValue *CreateArrayValue(SerializeBinStream &f);
