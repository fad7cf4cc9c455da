// COwnedArray: an ordered array that owns its items and deletes them.
#pragma once

#include <memory>
#include <utility>
#include <vector>

/// Items in order, each owned by the array: removing an item deletes it unless it is taken out
/// with Detach, and destroying the array deletes what is left. Indexes out of range are ignored
/// by the changing operations and give null from GetAt.
template <class Type>
class COwnedArray
{
public:
  COwnedArray() = default;
  /// Deletes the items, first to last.
  ~COwnedArray() { RemoveAll(); }
  COwnedArray(const COwnedArray &) = delete;
  COwnedArray &operator=(const COwnedArray &) = delete;

  /// Number of items.
  int GetSize() const { return static_cast<int>(_items.size()); }
  bool IsEmpty() const { return _items.empty(); }
  /// The item at `index`, still owned by the array; null outside the array.
  Type *GetAt(int index) const { return InRange(index) ? _items[index].get() : nullptr; }
  Type *operator[](int index) const { return GetAt(index); }

  /// Appends `item` and takes it over; returns its index (-1 for null, which is not stored).
  int Add(std::unique_ptr<Type> item)
  {
    if (!item) return -1;
    _items.push_back(std::move(item));
    return GetSize() - 1;
  }
  /// Inserts `item` before `index` (clamped to 0..size) and takes it over; null is not stored.
  void InsertAt(int index, std::unique_ptr<Type> item)
  {
    if (!item) return;
    if (index < 0) index = 0;
    if (index > GetSize()) index = GetSize();
    _items.insert(_items.begin() + index, std::move(item));
  }
  /// Removes the item at `index` and hands it to the caller.
  std::unique_ptr<Type> Detach(int index)
  {
    if (!InRange(index)) return nullptr;
    std::unique_ptr<Type> item = std::move(_items[index]);
    _items.erase(_items.begin() + index);
    return item;
  }
  /// Removes and deletes the item at `index`.
  void RemoveAt(int index) { Detach(index); }
  /// Removes and deletes every item, first to last.
  void RemoveAll()
  {
    for (auto &item : _items) item.reset();
    _items.clear();
  }

private:
  bool InRange(int index) const { return index >= 0 && index < GetSize(); }

  std::vector<std::unique_ptr<Type>> _items; ///< owned items in order, never null
};
