// DelayedReleaseQueue: the stage rotation.
#include "Es/Threads/delayedReleaseQueue.hpp"

void DelayedReleaseQueue::Push(const RString &text) { _stages[0].Push(new Entry(text)); }

void DelayedReleaseQueue::Rotate()
{
  _stages[4].DeleteAll();
  for (int stage = Stages - 1; stage > 1; --stage) _stages[stage].TakeHeadFrom(_stages[stage - 1]);
  // Two moves through a temporary stack reverse the chain twice, so stage 1 keeps the order.
  InterlockedStack<Entry> reversed;
  _stages[0].MoveAllTo(reversed);
  reversed.MoveAllTo(_stages[1]);
}
