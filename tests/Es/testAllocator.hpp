// An allocator object for tests: counts what containers ask and can be told to fail.
#pragma once

#include <vector>

#include "Es/Memory/memFunctions.hpp"

/// While it lives, containers allocate through it instead of the allocator object before it.
class TestAllocator : public MemFunctions
{
public:
  TestAllocator() : _previous(MemFunctionsCurrent) { MemFunctionsCurrent = this; }
  ~TestAllocator() { MemFunctionsCurrent = _previous; }
  void *Allocate(size_t size) override
  {
    sizes.push_back(size);
    return fail ? nullptr : MemFunctions::Allocate(size);
  }
  std::vector<size_t> sizes; ///< bytes asked, in order
  bool fail = false;         ///< answer null

private:
  MemFunctions *_previous;
};
