// CCrcListIndex: the CRC list's entries by name.
#include "Setup/Setup/Formats/crcListIndex.hpp"

#include <cwctype>

namespace
{
/// `name` without its compression suffix, each character folded as CompareNoCase folds it.
std::wstring Folded(const CStringW &name)
{
  std::wstring folded = StripCompressionSuffix(name).Str();
  for (wchar_t &c : folded) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
  return folded;
}
} // namespace

bool CCrcListIndex::Find(const COwnedArray<CCrcFile> &list, const CStringW &source, uint32_t &crc)
{
  if (list.GetSize() < _indexed) Clear();
  for (; _indexed < list.GetSize(); ++_indexed) _first.emplace(Folded(list[_indexed]->name), list[_indexed]->crc);
  auto found = _first.find(Folded(source));
  if (found == _first.end()) return false;
  crc = found->second;
  return true;
}

void CCrcListIndex::Clear()
{
  _first.clear();
  _indexed = 0;
}
