// ParamFileContext: the state of one binarized configuration transfer (version, names, source).
#pragma once

#include "Es/Containers/array.hpp"
#include "Es/Strings/bString.hpp"
#include "Es/Types/refCount.hpp"

class SerializeBinStream;
class IParamClassSource;

/// The signature that opens every binarized configuration file: the bytes 00 72 61 50.
constexpr int ParamFileSignature = 0x50617200;
/// The version that ParamFile::SaveBin writes.
constexpr int ParamFileVersionCurrent = 8;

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
  /// bounds). On a mismatch while loading the serializer's error becomes 1 and the answer false.
  virtual bool CheckSignature(SerializeBinStream &f);

  /// Reads the version and the header offsets after the signature (and, for version 7, the
  /// string table). A version that is not read gives "Bad version %d in ParamFile %s" through
  /// FrameReportFailure, the serializer's error 3 and false.
  bool ReadVersion(SerializeBinStream &f);
  /// Reads the version-7 string table at the read position: an int32 count and the strings.
  /// A count that the rest of the data cannot hold is a structure error (4).
  void LoadStringTable(SerializeBinStream &f);

  /// Transfers a name: a string in version 8, an index into the string table before (with the
  /// string inline at its first use in versions 2 to 4). A bad index is a structure error (4).
  void TransferName(SerializeBinStream &f, RStringBanked &name);
  /// An int32 below version `threshold`, a varint from it on.
  void TransferInt(SerializeBinStream &f, int &value, int threshold);

  /// The context of a serializer (its context slot), or null outside a configuration transfer.
  static ParamFileContext *Of(SerializeBinStream &f);

  /// @name Transfer state
  /// @{
  AutoArray<RStringBanked> _strings;     ///< string table, used only before version 8
  int _version;                          ///< file version, -1 until read or written
  CountedRef<IParamClassSource> _source; ///< where the bodies come from, may be null
  bool _wholeTree;                       ///< nested bodies are always read at once
  int _trailingOffset;                   ///< absolute position of the trailing section, -1 when none
  /// @}
};

/// Transfers a varint: the value as an unsigned 32-bit number in groups of 7 bits, lowest
/// first, the high bit of each byte set when another follows. A varint that runs into the end
/// of the data, or has more than five bytes, is a structure error (4) and reads as 0.
void TransferVarInt(SerializeBinStream &f, int &value);
