// Free-on-demand memory: objects that can release memory on request, their list and the balancer.
#pragma once

#include <cstdint>

#include "Es/Containers/listBidir.hpp"
#include "Es/Strings/rString.hpp"

/// An object holding memory it can give back on request (a cache, unloadable data). It is a node
/// of GMemoryFreeOnDemandList while registered; its destructor unlinks it.
class IMemoryFreeOnDemand : public TLinkBidir<0>
{
public:
  IMemoryFreeOnDemand() = default;

  /// Releases at least `size` bytes when it can; answers the bytes released.
  virtual unsigned Free(unsigned size) = 0;
  /// Releases everything; answers the bytes released.
  virtual unsigned FreeAll() = 0;
  /// Importance of the memory: the balancer lets an object of a higher weight keep more.
  virtual float GetWeight() const = 0;
  /// Name for reports.
  virtual RString GetDebugName() const = 0;
  /// Bytes that could be released now.
  virtual unsigned GetMemoryHeld() const = 0;
  /// A yes/no query for the owner's use; the balancer never asks. Default: true.
  virtual bool QueryBool() const { return true; }
  /// A numeric query for the owner's use; the balancer never asks. Default: 0.
  virtual int QueryInt() const { return 0; }
  /// Called by FreeOnDemandNotifyAll. Default: nothing.
  virtual void Notify() {}
  /// Leaves the list when listed.
  virtual ~IMemoryFreeOnDemand() { Unlink(); }
};

/// Implements Free and FreeAll by releasing one item at a time.
class MemoryFreeOnDemandHelper : public IMemoryFreeOnDemand
{
public:
  /// Releases items until at least `size` bytes are gone or nothing is left; at least one item
  /// goes when any is left, even for a size of 0. Answers the bytes released.
  unsigned Free(unsigned size) override;
  /// Releases until nothing is left (Free of 0xFFFFFFFF).
  unsigned FreeAll() override;
  /// Releases one item and answers its size in bytes; 0 when nothing is left.
  virtual unsigned FreeOneItem() = 0;
};

/// A list head whose links point at itself from the first instruction (constant-initialised).
struct FreeOnDemandListHead : TLinkBidir<0>
{
  constexpr FreeOnDemandListHead()
  {
    next = this;
    prev = this;
  }
};

/// Head of the process-wide list of registered objects, ordered by ascending weight. At exit
/// every node is unlinked and both links of the head become null. No lock: registration,
/// destruction and balancing belong to one thread.
extern FreeOnDemandListHead GMemoryFreeOnDemandList;

/// One object taking part in a balancing call.
struct FreeOnDemandRecord
{
  IMemoryFreeOnDemand *object; ///< the object asked to release
  unsigned held;               ///< bytes it holds, lowered as it releases
  bool active;                 ///< still asked: it held memory and has not run dry
  bool counted;                ///< its releases also go to the caller's out counter
};

/// Inserts `object` (which must not be listed) into GMemoryFreeOnDemandList before the first
/// object of a strictly greater weight, so equal weights keep their registration order.
void RegisterFreeOnDemand(IMemoryFreeOnDemand *object);

/// Releases about `size` bytes from the registered objects (FreeOnDemandCollect over the global
/// list); answers the bytes released (items go whole, so more or less than asked).
unsigned FreeOnDemand(unsigned size);

/// Balances a release of `size` bytes over every object listed after `head`; answers the low
/// 32 bits of the bytes released.
unsigned FreeOnDemandCollect(TLinkBidir<0> *head, unsigned size);

/// The balancer: releases `request` bytes from the `count` records, always from the object that
/// holds the most against its share of what stays (shares follow the weights). `others` (may be
/// null) are objects not released here: when the records hold more, relative to their weights,
/// than the most loaded of them, the request grows by at most 2 MiB. `out`, when given, receives
/// what the records marked counted released. Answers the bytes released.
uint64_t FreeOnDemandBalance(int64_t request, FreeOnDemandRecord *records, int count, IMemoryFreeOnDemand *const *others,
                             int otherCount, uint64_t *out);

/// FreeAll on every object listed after `head`, in list order; answers the sum.
unsigned FreeOnDemandFreeAll(TLinkBidir<0> *head);

/// Counts the call, then Notify on every registered object in list order.
void FreeOnDemandNotifyAll();

/// Number of FreeOnDemandNotifyAll calls so far.
unsigned FreeOnDemandNotifyCount();
