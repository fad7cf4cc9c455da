// SerializeBinStream: positions, values, strings and array counts.
#include "El/QStream/serializeBin.hpp"

#include <climits>
#include <string>

#include "El/QStream/qOStream.hpp"
#include "Es/Strings/formatText.hpp"

namespace
{
/// Bytes a string collects on the stack before it allocates.
constexpr int LocalTextSize = 4096;
}

// The constructor that is given a QIStream loads and the one given a QOStream saves; the other
// pointer stays null, and every transfer picks its direction from which pointer is set.
SerializeBinStream::SerializeBinStream(QIStream *in)
  : _in(in), _out(nullptr), _error(0), _context(nullptr), _version(-1), _useLzo(false)
{
}

SerializeBinStream::SerializeBinStream(QOStream *out)
  : _in(nullptr), _out(out), _error(0), _context(nullptr), _version(-1), _useLzo(false)
{
}

int SerializeBinStream::TellG()
{
  // Used in the wrong direction, this reports through the frame and answers 0 instead of a
  // position.
  if (!_in)
  {
    FrameError("File is not readable");
    return 0;
  }
  return _in->TellG();
}

int SerializeBinStream::TellP()
{
  if (!_out)
  {
    FrameError("File is not writeable");
    return 0;
  }
  return _out->TellP();
}

void SerializeBinStream::SeekG(int position)
{
  if (!_in)
  {
    FrameError("Cannot SeekG on output stream");
    return;
  }
  _in->Seek(static_cast<uint32_t>(position));
}

void SerializeBinStream::SeekP(int position)
{
  if (!_out)
  {
    FrameError("Cannot SeekP on input stream");
    return;
  }
  _out->SeekP(position);
}

void SerializeBinStream::Skip(int count)
{
  if (_in) _in->SeekFrom(count, 1);
}

void SerializeBinStream::Prefetch(int size)
{
  if (_in) _in->Prefetch(size);
}

int SerializeBinStream::ReserveOffset()
{
  // The position is taken before the placeholder is written, so it points at the first of the four
  // bytes that PatchOffset later overwrites.
  int position = TellP();
  int placeholder = -1;
  TransferInt(placeholder);
  return position;
}

void SerializeBinStream::PatchInt(int position, int value)
{
  // The current end is saved and restored, so later writes go on after the data instead of just
  // after the patched int.
  int back = TellP();
  SeekP(position);
  TransferInt(value);
  SeekP(back);
}

void SerializeBinStream::PatchOffset(int position)
{
  // TellP is evaluated before PatchInt seeks. For example, an offset reserved at 8 and patched
  // when the write position is 112 stores 112 at position 8.
  PatchInt(position, TellP());
}

void SerializeBinStream::WriteBytes(const void *data, int size)
{
  if (_out) _out->Write(data, size);
}

void SerializeBinStream::TransferByte(unsigned char &value)
{
  if (_in) _in->Read(&value, 1);
  else WriteBytes(&value, 1);
}

void SerializeBinStream::TransferByte(char &value)
{
  if (_in) _in->Read(&value, 1);
  else WriteBytes(&value, 1);
}

void SerializeBinStream::TransferInt(int &value)
{
  if (_in)
  {
    _in->ReadInt(value);
    return;
  }
  // The bytes are split by shifts, so the saved order is little-endian on any host; 0x01020304 is
  // written as 04 03 02 01.
  uint32_t v = static_cast<uint32_t>(value);
  unsigned char bytes[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                            static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
  WriteBytes(bytes, 4);
}

void SerializeBinStream::TransferInt(unsigned &value)
{
  // This goes through the int overload; the casts keep the bit pattern, so the same four bytes are
  // written or read.
  int v = static_cast<int>(value);
  TransferInt(v);
  value = static_cast<unsigned>(v);
}

bool SerializeBinStream::LoadText(RString &text)
{
  char local[LocalTextSize];
  std::string longer; // only for texts that outgrow the local buffer
  int length = 0;
  int c;
  // Get answers a positive value for a character, 0 for the NUL and a negative value at the end of
  // the data; the loop stops on either of the last two.
  while ((c = _in->Get()) > 0)
  {
    // When the local buffer is full it is moved into `longer` and reused. A 5000-character text
    // moves 4096 here and appends the remaining 904 after the loop.
    if (length == LocalTextSize)
    {
      longer.append(local, LocalTextSize);
      length = 0;
    }
    local[length++] = static_cast<char>(c);
  }
  // An empty `longer` means the text never outgrew the buffer. A text of exactly 4096 characters
  // still stays local, because the move only happens when the 4097th character arrives.
  if (longer.empty())
  {
    text = RString(local, length);
  }
  else
  {
    longer.append(local, static_cast<size_t>(length));
    text = RString(longer.c_str(), static_cast<int>(longer.size()));
  }
  // The text keeps what was read even when this answers false.
  return c == 0;
}

void SerializeBinStream::TransferString(RString &value)
{
  if (_in)
  {
    // The result of LoadText is ignored here: a string cut off by the end of the data is not an
    // error.
    LoadText(value);
    return;
  }
  // The +1 writes the terminating NUL that Data ends with.
  WriteBytes(value.Data(), value.GetLength() + 1);
}

void SerializeBinStream::TransferStringBanked(RStringBanked &value)
{
  if (!_in)
  {
    WriteBytes(value.Data(), value.GetLength() + 1);
    return;
  }
  RString text;
  if (!LoadText(text))
  {
    FrameError("EOF in string");
    _error = ErrorBadData;
  }
  // Even a cut-off text is still put into the bank.
  value = RStringBanked(text.Data());
}

bool SerializeBinStream::TransferVersion(int min, int max)
{
  if (_in)
  {
    // The read version is kept even when out of range, so GetVersion can show what the file held.
    _in->ReadInt(_version);
    return _version >= min && _version <= max;
  }
  _version = max;
  TransferInt(_version);
  return true;
}

bool SerializeBinStream::LoadCount(int &count, int itemSize, bool &sizeKnown)
{
  count = -1;
  // The offset of the count is taken before reading it; it is used only in the error messages.
  int at = _in->TellG();
  TransferInt(count);
  // A data size above zero is what marks the input's size as known; only then are the remaining
  // bytes checked.
  sizeKnown = _in->GetDataSize() > 0;
  if (count <= 0) return true;
  // This refuses counts whose storage would overflow an int. With 4-byte items, any count above
  // 536870911 is refused.
  if (count > INT_MAX / itemSize)
  {
    FrameError(FormatText("Array at offset %d: count %d of %d-byte items overflows", at, count, itemSize));
    _error = ErrorBadData;
    return false;
  }
  int rest = _in->GetRest();
  // For example, a count of 1000 with 200 bytes left in input of known size is refused here.
  if (sizeKnown && count > rest)
  {
    FrameError(FormatText("Array at offset %d: count %d exceeds the %d bytes left", at, count, rest));
    _error = ErrorBadData;
    return false;
  }
  return true;
}

void SerializeBinStream::CountPastEnd(int count, int loaded)
{
  // TransferItems calls this when the input reaches its end before `count` items have loaded; the
  // array is then cleared.
  FrameError(FormatText("Array count %d: the data ended after %d items", count, loaded));
  _error = ErrorBadData;
}

void SerializeBinStream::TransferIntArray(AutoArray<int> &array)
{
  TransferItems(array, [](SerializeBinStream &f, int &item) { f.TransferInt(item); });
}

void SerializeBinStream::TransferStringArray(AutoArray<RString> &array)
{
  TransferItems(array, [](SerializeBinStream &f, RString &item) { f.TransferString(item); });
}
