// SSCompress coding: the LZSS encoder and its binary-tree match search.
#include "El/QStream/ssCompress.hpp"

#include <cstring>

#include "El/QStream/qOStream.hpp"

// Nodes WindowSize+1 to WindowSize+256 are the roots, one for each first byte of a string. A Nil
// parent marks a window position that is not in the tree.
void SSCompress::InitTree()
{
  for (int i = WindowSize + 1; i <= WindowSize + 256; i++) _right[i] = Nil;
  for (int i = 0; i < WindowSize; i++) _parent[i] = Nil;
}

void SSCompress::InsertNode(int r)
{
  // Comparing up to MaxMatch bytes from r can run past the window's end; it then reads the mirror
  // that Encode keeps after the window.
  const unsigned char *key = &_window[r];
  int cmp = 1;
  // The search starts at the root for the key's first byte, so byte 0 always matches and the
  // comparison starts at byte 1.
  int p = WindowSize + 1 + key[0];
  _right[r] = _left[r] = Nil;
  _matchLength = 0;
  for (;;)
  {
    if (cmp >= 0)
    {
      if (_right[p] == Nil)
      {
        _right[p] = r;
        _parent[r] = p;
        return;
      }
      p = _right[p];
    }
    else
    {
      if (_left[p] == Nil)
      {
        _left[p] = r;
        _parent[r] = p;
        return;
      }
      p = _left[p];
    }
    int i = 1;
    for (; i < MaxMatch; i++)
      if ((cmp = key[i] - _window[p + i]) != 0) break;
    if (i > _matchLength)
    {
      _matchPosition = p;
      _matchLength = i;
      // On a full-length match the search stops, and r replaces p, so the tree keeps the nearer
      // position.
      if (i >= MaxMatch) break;
    }
  }
  // A full-length match: r takes p's place in the tree.
  _parent[r] = _parent[p];
  _left[r] = _left[p];
  _right[r] = _right[p];
  _parent[_left[p]] = r;
  _parent[_right[p]] = r;
  if (_right[_parent[p]] == p) _right[_parent[p]] = r;
  else _left[_parent[p]] = r;
  _parent[p] = Nil;
}

void SSCompress::DeleteNode(int p)
{
  if (_parent[p] == Nil) return;
  int q;
  if (_right[p] == Nil) q = _left[p];
  else if (_left[p] == Nil) q = _right[p];
  else
  {
    // Two children: the in-order predecessor takes p's place.
    q = _left[p];
    if (_right[q] != Nil)
    {
      do q = _right[q];
      while (_right[q] != Nil);
      _right[_parent[q]] = _left[q];
      _parent[_left[q]] = _parent[q];
      _left[q] = _left[p];
      _parent[_left[p]] = q;
    }
    _right[q] = _right[p];
    _parent[_right[p]] = q;
  }
  _parent[q] = _parent[p];
  if (_right[_parent[p]] == p) _right[_parent[p]] = q;
  else _left[_parent[p]] = q;
  _parent[p] = Nil;
}

void SSCompress::Encode(QOStream &out, QIStream &in)
{
  int c = in.Get();
  // Empty input writes nothing at all, not even the checksum.
  if (c < 0) return;

  InitTree();
  // The look-ahead and its mirror start as zeros, so match search never compares stale bytes.
  std::memset(_window, 0, sizeof(_window));
  // The window starts with StartPosition spaces, which serve as the starting dictionary that early
  // matches can refer to.
  std::memset(_window, ' ', StartPosition);
  int r = StartPosition;
  int s = 0;
  uint32_t checksum = 0;
  int len = 0;
  while (c >= 0)
  {
    _window[r + len++] = static_cast<unsigned char>(c);
    checksum += static_cast<unsigned char>(c);
    if (len == MaxMatch) break;
    c = in.Get();
  }
  // The MaxMatch space-filled positions before r are inserted first, so the first real bytes can
  // already match spaces.
  for (int i = 1; i <= MaxMatch; i++) InsertNode(r - i);
  InsertNode(r);

  unsigned char group[1 + 8 * 2]; // flag byte and up to 8 items of up to 2 bytes
  int groupSize = 1;
  unsigned char mask = 1;
  group[0] = 0;
  do
  {
    // Near the end, a match is cut down to the bytes still in the look-ahead.
    if (_matchLength > len) _matchLength = len;
    // A match of Threshold bytes or fewer is sent as one literal, and its flag bit is set to 1.
    if (_matchLength <= Threshold)
    {
      _matchLength = 1;
      group[0] |= mask;
      group[groupSize++] = _window[r];
    }
    else
    {
      // The low 8 bits of the distance fill the first byte, bits 8–11 the high nibble of the
      // second, and the length minus Threshold+1 its low nibble. A distance of 0x2A5 with length
      // Threshold+3 gives A5 22.
      int distance = (r - _matchPosition) & (WindowSize - 1);
      group[groupSize++] = static_cast<unsigned char>(distance);
      group[groupSize++] = static_cast<unsigned char>(((distance >> 4) & 0xF0) | (_matchLength - (Threshold + 1)));
    }
    mask = static_cast<unsigned char>(mask << 1);
    // After eight items the flag byte is full, so the group is written and a new one starts.
    if (mask == 0)
    {
      out.Write(group, groupSize);
      group[0] = 0;
      groupSize = 1;
      mask = 1;
    }
    int covered = _matchLength;
    int i = 0;
    for (; i < covered && (c = in.Get()) >= 0; i++)
    {
      DeleteNode(s);
      _window[s] = static_cast<unsigned char>(c);
      // The first MaxMatch-1 bytes are copied past the window's end, so match comparisons can read
      // across the wrap.
      if (s < MaxMatch - 1) _window[s + WindowSize] = static_cast<unsigned char>(c);
      checksum += static_cast<unsigned char>(c);
      s = (s + 1) & (WindowSize - 1);
      r = (r + 1) & (WindowSize - 1);
      InsertNode(r);
    }
    // Once the input has ended, the window slides on without new bytes, and the look-ahead shrinks
    // until it is empty.
    for (; i < covered; i++)
    {
      DeleteNode(s);
      s = (s + 1) & (WindowSize - 1);
      r = (r + 1) & (WindowSize - 1);
      if (--len) InsertNode(r);
    }
  } while (len > 0);
  // A last group with fewer than eight items is written here.
  if (groupSize > 1) out.Write(group, groupSize);

  // The checksum is the sum of all input bytes, modulo 2^32, written little-endian.
  unsigned char sum[4] = {static_cast<unsigned char>(checksum), static_cast<unsigned char>(checksum >> 8),
                          static_cast<unsigned char>(checksum >> 16), static_cast<unsigned char>(checksum >> 24)};
  out.Write(sum, 4);
}

void SSCompress::EncodeBlock(QOStream &out, const void *data, int size)
{
  QIStrStream in(data, size);
  Encode(out, in);
}
