// SerializeBinStream: little-endian binary records loaded from or saved to a stream by one transfer routine.
#pragma once

#include <cstdint>

#include "El/QStream/qStream.hpp"
#include "Es/Containers/array.hpp"
#include "Es/Strings/bString.hpp"
#include "Es/Strings/rString.hpp"

class QOStream;

/// Loads (over a QIStream) or saves (over a QOStream) binary records: every transfer works
/// both ways and tests the direction itself, so each record type needs one routine.
///
/// Encodings (little-endian, unaligned, no padding, no type tags):
///   byte            1 byte
///   int, version    4 bytes
///   string          the characters, then one NUL byte
///   array           int32 count, then the items in order
///   offset          int32 placeholder (-1), patched later with a stream position
///   block           raw bytes, no length; compressed blocks (see TransferBlock) store neither
///                   length nor method: the surrounding format must know both
///
/// Reading past the end yields 0xFF bytes: an int read there is -1, an array count -1 (the
/// array stays empty), a string ends. Callers read GetError, the stream's flags and the result
/// of TransferVersion at the end.
class SerializeBinStream
{
public:
  /// Compressed blocks below this size are stored raw.
  static constexpr int CompressThreshold = 1024;
  /// The error code the serializer sets itself: a compressed block failed to decode or pack,
  /// the data ended inside a banked string, or an array count exceeded the data.
  static constexpr int ErrorBadData = 4;

  /// Loads from `in`.
  explicit SerializeBinStream(QIStream *in);
  /// Saves to `out`.
  explicit SerializeBinStream(QOStream *out);

  /// @name State.
  /// @{
  /// True when built over an input stream.
  bool IsLoading() const { return _in != nullptr; }
  /// True when built over an output stream.
  bool IsSaving() const { return _out != nullptr; }
  /// The stream being read (null when saving).
  QIStream *GetLoadStream() const { return _in; }
  /// The stream being written (null when loading).
  QOStream *GetSaveStream() const { return _out; }
  /// 0 while all is well; callers set their own codes on format errors.
  int GetError() const { return _error; }
  void SetError(int error) { _error = error; }
  /// The caller's transfer context (null at first; the serializer never reads it).
  void *GetContext() const { return _context; }
  void SetContext(void *context) { _context = context; }
  /// The last version transferred, -1 before any.
  int GetVersion() const { return _version; }
  /// Chooses LZO1X instead of LZSS for compressed blocks.
  void SetUseLzo(bool useLzo) { _useLzo = useLzo; }
  /// Whether compressed blocks use LZO1X.
  bool GetUseLzo() const { return _useLzo; }
  /// @}

  /// @name Positions. Each reports through the frame and does nothing in the wrong direction.
  /// @{
  /// Read position ("File is not readable" when saving; 0).
  int TellG();
  /// Write position ("File is not writeable" when loading; 0).
  int TellP();
  /// QIStream::Seek ("Cannot SeekG on output stream" when saving).
  void SeekG(int position);
  /// QOStream::SeekP ("Cannot SeekP on input stream" when loading).
  void SeekP(int position);
  /// Seeks the input `count` bytes forward.
  void Skip(int count);
  /// QIStream::Prefetch when loading; nothing when saving.
  void Prefetch(int size);
  /// Writes an int32 -1 and returns the position where it was written.
  int ReserveOffset();
  /// Writes `value` at `position` and returns to the write position.
  void PatchInt(int position, int value);
  /// Writes the current write position at `position` (an offset from ReserveOffset).
  void PatchOffset(int position);
  /// @}

  /// @name Values.
  /// @{
  /// One byte.
  void TransferByte(unsigned char &value);
  void TransferByte(char &value);
  /// Four bytes, little-endian.
  void TransferInt(int &value);
  void TransferInt(unsigned &value);
  /// Characters and a NUL. Loading stops at the first NUL or the end of the data (no error);
  /// every other byte, 0xFF included, is a character.
  void TransferString(RString &value);
  /// As TransferString, into the global string bank; the end of the data inside the string
  /// reports "EOF in string" and sets ErrorBadData.
  void TransferStringBanked(RStringBanked &value);
  /// Loading reads the version (kept also when out of range) and answers whether it lies in
  /// [min, max]; saving writes `max` and answers true.
  bool TransferVersion(int min, int max);
  /// TransferVersion(v, v): for magic numbers.
  bool Version(int v) { return TransferVersion(v, v); }
  /// @}

  /// @name Arrays: int32 count, then the items. A loaded count above the bytes left in the
  /// input, or one whose storage would overflow, is refused with ErrorBadData and leaves the
  /// array empty; when the input's size is unknown the array grows as its items arrive, and a
  /// count that runs past the end of the data is refused the same way. A negative count (-1
  /// past the end) is refused by the array's own report. No storage is sized from an
  /// unchecked count.
  /// @{
  void TransferIntArray(AutoArray<int> &array);
  void TransferStringArray(AutoArray<RString> &array);
  /// Each item by its own routine: `void Type::SerializeBin(SerializeBinStream &)`.
  template <class Type, class Allocator>
  void TransferArray(AutoArray<Type, Allocator> &array)
  {
    TransferItems(array, [](SerializeBinStream &f, Type &item) { item.SerializeBin(f); });
  }
  /// @}

  /// @name Blocks.
  /// @{
  /// `size` bytes as they are, or compressed: below CompressThreshold still raw; else LZSS
  /// with its checksum (SSCompress), or LZO1X-999 with SetUseLzo. A block that fails to pack
  /// or unpack sets ErrorBadData (LZSS decoding also logs "Error in SerializeBinStream
  /// decoding"). A loaded LZO block that decodes to fewer bytes than `size` is a failure.
  void TransferBlock(void *data, int size, bool compressed);
  /// Passes over a block as TransferBlock would load it (compressed ones are decoded and
  /// dropped, so their checksum is still verified).
  void SkipBlock(int size, bool compressed);
  /// Saves everything `data` holds as one block.
  void SaveBlock(const QOStream &data, bool compressed);
  /// @}

private:
  /// Items loaded per step while the input's size is unknown.
  static constexpr int GrowStep = 4096;

  /// Loads an array's count into `count`; false (ErrorBadData set, reported) when it is
  /// refused. A negative count is let through for the array to report.
  bool LoadCount(int &count, int itemSize, bool &sizeKnown);
  /// Reports and records a count that ran past the end of data of unknown size.
  void CountPastEnd(int count, int loaded);
  template <class Type, class Allocator, class TransferItem>
  void TransferItems(AutoArray<Type, Allocator> &array, TransferItem transferItem);
  /// Loads a string's bytes; false when the data ended before its NUL.
  bool LoadText(RString &text);
  void WriteBytes(const void *data, int size);
  void SaveCompressed(const void *data, int size);
  void LoadCompressed(void *data, int size);

  QIStream *_in;   ///< loading from, null when saving
  QOStream *_out;  ///< saving to, null when loading
  int _error;      ///< 0, ErrorBadData, or the caller's code
  void *_context;  ///< the caller's transfer context
  int _version;    ///< last version transferred, -1 before any
  bool _useLzo;    ///< compressed blocks use LZO1X
};

template <class Type, class Allocator, class TransferItem>
void SerializeBinStream::TransferItems(AutoArray<Type, Allocator> &array, TransferItem transferItem)
{
  if (!_in)
  {
    int count = array.Size();
    TransferInt(count);
    for (int i = 0; i < count; i++) transferItem(*this, array[i]);
    return;
  }
  int count = -1;
  bool sizeKnown = false;
  array.Clear();
  if (!LoadCount(count, static_cast<int>(sizeof(Type)), sizeKnown)) return;
  if (sizeKnown && count > 0 && !array.SetCapacity(count)) return;
  int loaded = 0;
  do
  {
    int next = sizeKnown || count - loaded <= GrowStep ? count : loaded + GrowStep;
    if (!array.Resize(next)) return;
    for (; loaded < next; loaded++) transferItem(*this, array[loaded]);
    if (loaded < count && _in->Eof())
    {
      CountPastEnd(count, loaded);
      array.Clear();
      return;
    }
  } while (loaded < count);
}
