// InterlockedStack: the operations built on Push and PopAll.
#include "Es/Threads/interlockedStack.hpp"

void InterlockedStackBase::MoveAllTo(InterlockedStackBase &other)
{
  InterlockedLink *link = PopAll();
  while (link)
  {
    InterlockedLink *next = link->next;
    other.Push(link);
    link = next;
  }
}
