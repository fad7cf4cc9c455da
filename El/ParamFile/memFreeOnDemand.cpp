// Free-on-demand memory: the registration list and the balancer that spreads a release over it.
#include "El/ParamFile/memFreeOnDemand.hpp"

#include <cmath>

#include "Es/Containers/array.hpp"
#include "Es/Globals/globalsOrder.hpp"
#include "Es/Memory/memAlloc.hpp"
#include "Es/Profiler/profiler.hpp"
#include "Es/Strings/formatText.hpp"

FreeOnDemandListHead GMemoryFreeOnDemandList;

namespace
{
/// Largest amount one call adds to a request because the records hold more than the others.
constexpr int64_t MaxExtraRequest = 0x200000;
/// Records of one balancing call kept on the stack before the array goes to the heap.
constexpr int LocalRecords = 128;

unsigned NotifyCalls = 0;

/// At exit every node leaves the list and the head is left unlinked.
struct FreeOnDemandListCleanup
{
  ~FreeOnDemandListCleanup()
  {
    TLinkBidir<0> &head = GMemoryFreeOnDemandList;
    // A null link means the clean-up has already run.
    if (!head.next) return;
    while (head.next != &head) head.next->Unlink();
    // Null links are the mark that RegisterFreeOnDemand, FreeOnDemandCollect, FreeOnDemandFreeAll
    // and FreeOnDemandNotifyAll test before they walk the list.
    head.next = nullptr;
    head.prev = nullptr;
  }
};
FreeOnDemandListCleanup ListCleanup GS_GLOBAL_ORDER(GlobalsOrderFreeOnDemand);

// Treats each node on a walked list as the base of an IMemoryFreeOnDemand.
IMemoryFreeOnDemand *ObjectOf(TLinkBidir<0> *node) { return static_cast<IMemoryFreeOnDemand *>(node); }

/// The listed node after `node`, or null at the head (or when the list is gone at exit).
TLinkBidir<0> *NextNode(TLinkBidir<0> *head, TLinkBidir<0> *node)
{
  TLinkBidir<0> *next = node->next;
  return next == head ? nullptr : next;
}

ProfilerCounterHandle &FreeScopeCounter()
{
  static ProfilerCounterHandle handle(TimingProfiler, "gbFre", "mem");
  return handle;
}

ProfilerCounterHandle &FreeOneScopeCounter()
{
  static ProfilerCounterHandle handle(TimingProfiler, "gbFr1", "mem");
  return handle;
}
} // namespace

unsigned MemoryFreeOnDemandHelper::Free(unsigned size)
{
  unsigned sum = 0;
  for (;;)
  {
    unsigned released = FreeOneItem();
    if (released == 0) break;
    sum += released;
    // Items go whole, so the sum can pass `size`. For example, with items of 300 and 500 bytes and
    // a size of 600, the loop releases 800.
    if (sum >= size) break;
  }
  return sum;
}

unsigned MemoryFreeOnDemandHelper::FreeAll() { return Free(0xFFFFFFFFu); }

void RegisterFreeOnDemand(IMemoryFreeOnDemand *object)
{
  TLinkBidir<0> *head = &GMemoryFreeOnDemandList;
  if (!head->next) return; // the list is gone (after exit clean-up)
  float weight = object->GetWeight();
  TLinkBidir<0> *at = head->next;
  while (at != head && !(ObjectOf(at)->GetWeight() > weight)) at = at->next;
  object->LinkBefore(at);
}

uint64_t FreeOnDemandBalance(int64_t request, FreeOnDemandRecord *records, int count, IMemoryFreeOnDemand *const *others,
                             int otherCount, uint64_t *out)
{
  // The out counter is cleared even when the call returns early.
  if (out) *out = 0;
  if (count <= 0) return 0;

  uint64_t total = 0;
  float totalWeight = 0.0f;
  float maxRatio = 0.0f;
  for (int i = 0; i < count; ++i)
  {
    FreeOnDemandRecord &r = records[i];
    r.held = r.object->GetMemoryHeld();
    r.active = r.held != 0;
    total += r.held;
    float weight = r.object->GetWeight();
    totalWeight += weight;
    float ratio = static_cast<float>(r.held) / weight;
    if (ratio > maxRatio) maxRatio = ratio;
  }

  if (others && otherCount > 0)
  {
    // Ask the records for more when they hold more, against their weight, than the most
    // loaded of the other objects.
    int64_t adjust = request < 0 ? request : 0;
    int best = -1;
    float bestRatio = 0.0f;
    for (int i = 0; i < otherCount; ++i)
    {
      float ratio = static_cast<float>(static_cast<int64_t>(others[i]->GetMemoryHeld()) - adjust) / others[i]->GetWeight();
      if (ratio > bestRatio)
      {
        bestRatio = ratio;
        best = i;
      }
    }
    if (best >= 0 && maxRatio > bestRatio)
    {
      int64_t held = static_cast<int64_t>(others[best]->GetMemoryHeld()) - adjust;
      // For example, with maxRatio 4, bestRatio 2 and held 1000, the target is 2000. The request
      // then grows by 1000, capped at MaxExtraRequest.
      float target = static_cast<float>(held) * maxRatio / bestRatio;
      if (target > static_cast<float>(held))
      {
        int64_t extra = static_cast<int64_t>(std::nearbyint(target)) - held;
        if (extra > MaxExtraRequest) extra = MaxExtraRequest;
        request += extra;
      }
    }
  }

  if (request <= 0) return 0;
  // When the request reaches the total, keep becomes 1, so the objects release down to a single
  // byte. For example, a total of 5000 and a request of 2000 give keep 3000.
  uint64_t keep = total > static_cast<uint64_t>(request) ? total - static_cast<uint64_t>(request) : 1;
  if (total <= keep) return 0;

  ProfilerScope scope(FreeScopeCounter(), FreeScopeCounter().IsEnabled());
  if (TimingProfiler.CapturesThisFrame())
  {
    scope.SetText(FormatText("Total %d, releasing %d", static_cast<int>(total), static_cast<int>(total - keep)));
  }

  uint64_t released = 0;
  do
  {
    int best = -1;
    // The lowest finite float, so any active record beats it.
    float bestScore = -3.4028235e38f;
    for (int i = 0; i < count; ++i)
    {
      const FreeOnDemandRecord &r = records[i];
      if (!r.active) continue;
      float share = r.object->GetWeight() * static_cast<float>(keep) / totalWeight;
      // Held bytes against a weighted share of what stays. For example, weights 1 and 3 with keep
      // 4000 give shares of 1000 and 3000. Holdings of 2000 and 3000 then score 2 and 1, so the
      // first record is asked.
      float score = static_cast<float>(r.held) / share;
      if (score > bestScore)
      {
        bestScore = score;
        best = i;
      }
    }
    if (best < 0) break;

    FreeOnDemandRecord &r = records[best];
    unsigned freed;
    {
      ProfilerScope one(FreeOneScopeCounter(), FreeOneScopeCounter().IsEnabled());
      // Asks for a single byte so that scores are recomputed after every step, spreading the
      // release over the objects.
      freed = r.object->Free(1);
    }
    if (freed > 0)
    {
      r.held -= freed;
      total -= freed;
      released += freed;
      if (r.counted && out) *out += freed;
    }
    else
    {
      r.active = false;
    }
  } while (total > keep);
  return released;
}

unsigned FreeOnDemandCollect(TLinkBidir<0> *head, unsigned size)
{
  AutoArray<FreeOnDemandRecord, MemAllocLocal<LocalRecords * sizeof(FreeOnDemandRecord)>> records;
  if (head->next)
  {
    for (TLinkBidir<0> *node = NextNode(head, head); node; node = NextNode(head, node))
    {
      // The records are not counted, and no out pointer is passed, so only the return value
      // reports the release.
      FreeOnDemandRecord record = {ObjectOf(node), 0, false, false};
      records.Append(record);
    }
  }
  uint64_t released = FreeOnDemandBalance(static_cast<int64_t>(size), records.Data(), records.Size(), nullptr, 0, nullptr);
  // Keeps only the low 32 bits of the 64-bit total.
  return static_cast<unsigned>(released);
}

unsigned FreeOnDemand(unsigned size) { return FreeOnDemandCollect(&GMemoryFreeOnDemandList, size); }

unsigned FreeOnDemandFreeAll(TLinkBidir<0> *head)
{
  unsigned sum = 0;
  if (!head->next) return 0;
  for (TLinkBidir<0> *node = NextNode(head, head); node; node = NextNode(head, node)) sum += ObjectOf(node)->FreeAll();
  return sum;
}

void FreeOnDemandNotifyAll()
{
  // The call is counted even when the list is already gone.
  ++NotifyCalls;
  TLinkBidir<0> *head = &GMemoryFreeOnDemandList;
  if (!head->next) return;
  for (TLinkBidir<0> *node = NextNode(head, head); node; node = NextNode(head, node)) ObjectOf(node)->Notify();
}

unsigned FreeOnDemandNotifyCount() { return NotifyCalls; }
