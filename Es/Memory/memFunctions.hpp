// The process-wide allocator object (MemFunctions) and the global pointer containers allocate through.
#pragma once

#include <cstddef>
#include <cstdlib>

/// Allocator object: every container of the libraries allocates its storage through
/// `MemFunctionsCurrent`. The base class is the default behaviour, serving everything from the
/// C runtime heap. A program may point `MemFunctionsCurrent` at an object of its own; the object
/// must then live until exit, because it is never destroyed or deleted through this interface.
///
/// The class has no data members and a constexpr constructor, so the default object and the
/// pointers below are constant-initialised: they are valid before any static constructor runs.
class MemFunctions
{
public:
  constexpr MemFunctions() = default;

  /// `size` bytes; the further arguments are hints (the default ignores them). Null on failure.
  virtual void *AllocateEx(size_t size, int, int) { return std::malloc(size); }
  /// `size` bytes, or null when the heap is exhausted.
  virtual void *Allocate(size_t size) { return std::malloc(size); }
  /// Gives back a block from AllocateEx; null does nothing.
  virtual void DeallocateEx(void *mem, int, int) { std::free(mem); }
  /// Gives back a block from Allocate; null does nothing.
  virtual void Deallocate(void *mem) { std::free(mem); }
  /// Resizes a block, moving it when needed; null on failure (the old block stays valid).
  virtual void *ReallocateEx(void *mem, size_t size, int, int) { return std::realloc(mem, size); }
  /// Resizes a block, moving it when needed; null on failure (the old block stays valid).
  virtual void *Reallocate(void *mem, size_t size) { return std::realloc(mem, size); }
  /// Tries to resize a block without moving it; answers the new size, or 0 when it cannot
  /// (the default never resizes in place).
  virtual size_t TryResize(void *mem, size_t size) { return 0; }
  /// A page-sized block (`size` bytes); the further argument is a hint.
  virtual void *AllocatePage(size_t size, int) { return std::malloc(size); }
  /// Gives back a block from AllocatePage.
  virtual void DeallocatePage(void *mem, int) { std::free(mem); }
  /// Size of a page as AllocatePage serves it.
  virtual size_t GetPageSize() { return 4096; }

  /// Allocator statistics and switches whose meaning belongs to a replacement allocator; the
  /// defaults answer "nothing to report".
  virtual size_t QueryA() { return 0; }
  virtual size_t QueryB() { return 0; }
  virtual size_t QueryC() { return QueryB(); }
  virtual size_t QueryD() { return 0; }
  virtual int QueryE() { return 1; }
  virtual int QueryF() { return 1; }
  virtual void HookA() {}
  virtual bool FlagA() { return true; }
  virtual bool FlagB() { return false; }
  virtual void HookB() {}
  virtual void HookC() {}
  virtual void HookD() {}
  virtual void HookE() {}
  virtual void HookF() {}
};

/// The default allocator object (C runtime heap). Constant-initialised, never destroyed.
extern MemFunctions MemFunctionsDefault;
/// The allocator object containers use; points at MemFunctionsDefault from the first instruction.
extern MemFunctions *MemFunctionsCurrent;
/// A second pointer at the same object, kept for replacement allocators; the library never reads it.
extern MemFunctions *MemFunctionsSecondary;

/// Allocation policies of AutoArray and MapStringToClass share one shape, called through the
/// policy object the array holds:
///   template <class T> T *Allocate(int &n);      n places asked; on success n = places given
///                                                (may be more); null for n <= 0 or on failure
///   template <class T> bool TryResize(T *p, int n);  true when p now holds n places in place
///   template <class T> void Deallocate(T *p);    gives storage back; null does nothing
/// MemAllocEmbedded (Es/Memory/memAlloc.hpp) is the policy with state.

/// Default allocation policy: storage through MemFunctionsCurrent, no state.
struct MemAllocD
{
  /// Smallest growth step of arrays, in items.
  static constexpr int MinGrow = 32;

  /// Storage for `n` items of `Type`; null for n <= 0 without asking the allocator, and null
  /// when n * sizeof(Type) does not fit in size_t or the allocator fails. `n` is left as asked.
  template <class Type>
  static Type *Allocate(int &n)
  {
    if (n <= 0) return nullptr;
    if (static_cast<size_t>(n) > static_cast<size_t>(-1) / sizeof(Type)) return nullptr;
    return static_cast<Type *>(MemFunctionsCurrent->Allocate(static_cast<size_t>(n) * sizeof(Type)));
  }
  /// Asks the allocator object to grow or shrink `mem` in place to `n` items; true when the
  /// block now holds them (never with the default allocator object).
  template <class Type>
  static bool TryResize(Type *mem, int n)
  {
    if (!mem || n <= 0) return false;
    if (static_cast<size_t>(n) > static_cast<size_t>(-1) / sizeof(Type)) return false;
    return MemFunctionsCurrent->TryResize(mem, static_cast<size_t>(n) * sizeof(Type)) != 0;
  }
  /// Gives back storage from Allocate; null does nothing.
  template <class Type>
  static void Deallocate(Type *mem)
  {
    if (mem) MemFunctionsCurrent->Deallocate(mem);
  }
};
