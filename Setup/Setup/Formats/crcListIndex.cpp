// CCrcListIndex: the CRC list's entries by name.
#include "Setup/Setup/Formats/crcListIndex.hpp"

#include <cwctype>

#include "Es/Containers/keyedHash.hpp"

namespace
{
/// The folded form of one char, as CompareNoCase folds it.
wchar_t FoldChar(wchar_t c) { return static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c))); }

/// True when `name` without its compression suffix, folded, is `folded`.
bool FoldsTo(const std::wstring &name, const std::wstring &folded)
{
  int length = StrippedLength(name);
  if (static_cast<size_t>(length) != folded.size()) return false;
  const wchar_t *text = name.c_str();
  for (int i = 0; i < length; ++i)
    if (FoldChar(text[i]) != folded[i]) return false;
  return true;
}

constexpr size_t FirstSlots = 64;
} // namespace

uint32_t CCrcListIndex::Fold(const std::wstring &name)
{
  _folded.assign(name, 0, static_cast<size_t>(StrippedLength(name)));
  for (wchar_t &c : _folded) c = FoldChar(c);
  // Keyed: the list comes with the package, whose names must not be able to share one slot run.
  return KeyedHash(_folded.data(), _folded.size() * sizeof(wchar_t));
}

CCrcListIndex::Slot &CCrcListIndex::Place(const CCrcList &list, uint32_t hash)
{
  size_t mask = _slots.size() - 1;
  for (size_t at = hash & mask;; at = (at + 1) & mask)
  {
    Slot &slot = _slots[at];
    if (slot.entry < 0 || (slot.hash == hash && FoldsTo(list.Name(slot.entry), _folded))) return slot;
  }
}

void CCrcListIndex::Grow()
{
  std::vector<Slot> old(_slots.empty() ? FirstSlots : _slots.size() * 2, Slot{0, -1});
  old.swap(_slots);
  size_t mask = _slots.size() - 1;
  for (const Slot &slot : old)
  {
    if (slot.entry < 0) continue;
    size_t at = slot.hash & mask;
    while (_slots[at].entry >= 0) at = (at + 1) & mask;
    _slots[at] = slot;
  }
}

bool CCrcListIndex::Find(const CCrcList &list, const CStringW &source, uint32_t &crc)
{
  if (list.GetSize() < _indexed) Clear();
  for (; _indexed < list.GetSize(); ++_indexed)
  {
    if (static_cast<size_t>(_used + 1) * 2 > _slots.size()) Grow();
    uint32_t hash = Fold(list.Name(_indexed));
    Slot &slot = Place(list, hash);
    if (slot.entry >= 0) continue; // a later entry of a name keeps the first one's CRC
    slot = Slot{hash, _indexed};
    ++_used;
  }
  if (_slots.empty()) return false;
  const Slot &found = Place(list, Fold(source.Str()));
  if (found.entry < 0) return false;
  crc = list.Crc(found.entry);
  return true;
}

void CCrcListIndex::Clear()
{
  _slots.clear();
  _used = 0;
  _indexed = 0;
}
