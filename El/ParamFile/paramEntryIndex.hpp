// The member-name index of configuration classes: names to member positions, case ignored.
#pragma once

#include "Es/Containers/hashMap.hpp"

/// Member-name index of a class.
class IParamEntryIndex
{
public:
  virtual ~IParamEntryIndex() = default;
  /// Position of the member named `name` (case ignored), -1 when absent.
  virtual int FindIndex(const char *name) const = 0;
  /// Removes `name`; the members behind it move down by one. False when absent.
  virtual bool Remove(const char *name) = 0;
  /// Adds `name`, which the index does not hold yet, at position `index` (the index shares the
  /// text).
  virtual void Add(const RString &name, int index) = 0;
};

/// One entry of the index.
struct ParamEntryIndexItem
{
  RString name; ///< member name
  int index;    ///< member position, -1 for the nil item

  ParamEntryIndexItem() : index(-1) {}
  ParamEntryIndexItem(const RString &n, int i) : name(n), index(i) {}
  const char *GetKey() const { return name.Data(); }
};

/// The index over a case-insensitive MapStringToClass (15 buckets at first).
class ParamEntryIndex final : public IParamEntryIndex
{
public:
  int FindIndex(const char *name) const override;
  bool Remove(const char *name) override;
  void Add(const RString &name, int index) override;
  /// Number of names held.
  int Count() const { return _map.NItems(); }
  /// Number of buckets.
  int BucketCount() const { return _map.NTables(); }

private:
  MapStringToClass<ParamEntryIndexItem, AutoArray<ParamEntryIndexItem>, MapClassTraitsNoCase<ParamEntryIndexItem>> _map;
};
