// ParamNameCache: reading names into a private table in front of the string bank.
#include "El/ParamFile/paramNameCache.hpp"

#include <cstring>

#include "El/QStream/serializeBin.hpp"
#include "Es/Containers/keyedHash.hpp"

namespace
{
constexpr unsigned FirstSize = 256;
/// Names kept at most: the names that repeat (member names) come early, and a table that stays
/// small stays in the processor's cache; later new texts go to the bank alone.
constexpr unsigned MostNames = 4096;
} // namespace

ParamNameCache::ParamNameCache() : _slots(new Slot[FirstSize]), _mask(FirstSize - 1), _used(0) {}

ParamNameCache::~ParamNameCache() = default;

ParamNameCache::Slot &ParamNameCache::Probe(const std::string &text, unsigned hash) const
{
  for (unsigned i = hash & _mask;; i = (i + 1) & _mask)
  {
    Slot &slot = _slots[i];
    if (slot.length == 0) return slot;
    if (slot.hash == hash && static_cast<size_t>(slot.length) == text.size() &&
        std::memcmp(slot.name.Data(), text.data(), text.size()) == 0)
      return slot;
  }
}

void ParamNameCache::Grow()
{
  std::unique_ptr<Slot[]> old = std::move(_slots);
  unsigned oldSize = _mask + 1;
  _mask = oldSize * 2 - 1;
  _slots.reset(new Slot[_mask + 1]);
  for (unsigned i = 0; i < oldSize; ++i)
  {
    if (old[i].length == 0) continue;
    unsigned j = old[i].hash & _mask;
    while (_slots[j].length != 0) j = (j + 1) & _mask;
    _slots[j].hash = old[i].hash;
    _slots[j].length = old[i].length;
    _slots[j].name = old[i].name;
  }
}

void ParamNameCache::Load(SerializeBinStream &f, RStringBanked &name)
{
  QIStream &in = *f.GetLoadStream();
  int start = in.TellG();
  _text.clear();
  int c;
  while ((c = in.Get()) > 0) _text.push_back(static_cast<char>(c));
  if (c != 0 || _text.empty())
  {
    // The end of the data (reported by the serializer) or the empty name: read it again there.
    in.Seek(static_cast<uint32_t>(start));
    f.TransferStringBanked(name);
    return;
  }
  // Keyed, so that a file cannot choose names that probe one long run of slots.
  unsigned hash = KeyedHash(_text.data(), _text.size());
  Slot &slot = Probe(_text, hash);
  if (slot.length != 0)
  {
    name = slot.name;
    return;
  }
  name = RStringBanked(_text.c_str());
  if (_used == MostNames) return;
  slot.hash = hash;
  slot.length = static_cast<int>(_text.size());
  slot.name = name;
  if (++_used * 2 > _mask + 1) Grow();
}
