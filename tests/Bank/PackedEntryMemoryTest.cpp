// Reading a large LZSS-packed bank entry: the memory it takes does not grow with its size.
// This program counts every allocation through the global operator new, so it runs alone.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "El/QStream/qFStreamB.hpp"
#include "El/QStream/qOStream.hpp"
#include "El/QStream/ssCompress.hpp"
#include "bankTestSupport.hpp"
#include "tools/bankwriter/bankWriter.hpp"

namespace
{
/// Bytes held through operator new now, and the most held since the last ResetPeak.
std::atomic<size_t> GHeld{0};
std::atomic<size_t> GPeak{0};
/// Room before each block for its size, kept at the strictest fundamental alignment.
constexpr size_t SizeRoom = alignof(std::max_align_t);

void ResetPeak() { GPeak = GHeld.load(); }
} // namespace

namespace
{
void *Take(size_t size) noexcept
{
  char *block = static_cast<char *>(std::malloc(size + SizeRoom));
  if (!block) return nullptr;
  *reinterpret_cast<size_t *>(block) = size;
  size_t held = GHeld += size;
  for (size_t peak = GPeak; held > peak && !GPeak.compare_exchange_weak(peak, held);)
  {
  }
  return block + SizeRoom;
}

void Give(void *p) noexcept
{
  if (!p) return;
  char *block = static_cast<char *>(p) - SizeRoom;
  GHeld -= *reinterpret_cast<size_t *>(block);
  std::free(block);
}

void *TakeOrThrow(size_t size)
{
  if (void *p = Take(size)) return p;
  throw std::bad_alloc();
}
} // namespace

// Every plain form, so that none is left to a runtime's own allocator (the sanitizers bring
// their own operators).
void *operator new(size_t size) { return TakeOrThrow(size); }
void *operator new[](size_t size) { return TakeOrThrow(size); }
void *operator new(size_t size, const std::nothrow_t &) noexcept { return Take(size); }
void *operator new[](size_t size, const std::nothrow_t &) noexcept { return Take(size); }
void operator delete(void *p) noexcept { Give(p); }
void operator delete[](void *p) noexcept { Give(p); }
void operator delete(void *p, size_t) noexcept { Give(p); }
void operator delete[](void *p, size_t) noexcept { Give(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { Give(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { Give(p); }

namespace
{
/// Bytes that LZSS packs well but not trivially.
std::string PlainBytes(size_t size)
{
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i % 251) * 7 + (i >> 12));
  return bytes;
}
} // namespace

TEST(PackedEntryMemoryTest, ReadingALargeEntryHoldsNoBufferOfItsSize)
{
  // 8 MiB plain, read in the copy worker's 256 KB blocks: the reader may hold windows of
  // the packed and the plain bytes and the decoder's state, never the entry.
  constexpr size_t PlainSize = 8u << 20;
  constexpr size_t Block = 262144;
  const std::string plain = PlainBytes(PlainSize);
  MemoryBank memory(BankWriter().Packed("data\\big.bin", plain).Build());
  QFBank bank;
  ASSERT_TRUE(bank.OpenBuffer(memory.Buffer()));
  ASSERT_TRUE(bank.Load());
  std::unique_ptr<char[]> block(new char[Block]);

  ResetPeak();
  size_t before = GHeld;
  bool same = true;
  size_t total = 0;
  {
    QIFStreamB in;
    in.OpenInBank(bank, "data\\big.bin");
    ASSERT_FALSE(in.Fail());
    for (int n; (n = in.Read(block.get(), static_cast<int>(Block))) > 0; total += static_cast<size_t>(n))
      same = same && plain.compare(total, static_cast<size_t>(n), block.get(), static_cast<size_t>(n)) == 0;
    EXPECT_FALSE(in.Fail());
  }
  size_t peak = GPeak - before;
  EXPECT_EQ(PlainSize, total);
  EXPECT_TRUE(same);
  // A few decoded and packed windows of 64 KB and the decoder's 4 KB window.
  EXPECT_LT(peak, 1u << 20) << "held at most " << peak << " bytes more while reading";
}
