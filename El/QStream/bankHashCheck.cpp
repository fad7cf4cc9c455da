// BankHashCheck and the bank's side of it: the ranges a stored hash covers, hashed page by page.
#include "El/QStream/bankHashCheck.hpp"

#include <algorithm>

#include "El/QStream/bankFormat.hpp"
#include "El/QStream/bankList.hpp"
#include "El/QStream/qStreamDataSource.hpp"

// An index outside GBankList sets _done before any range is taken, so Process answers true at once
// and IsOk false. The prefix is kept so that CurrentBank can tell a replaced bank from the
// original.
BankHashCheck::BankHashCheck(int bankIndex)
  : _valid(true), _done(false), _bankIndex(bankIndex), _currentRange(-1), _position(0)
{
  _valid = _sha.IsOk();
  if (bankIndex < 0 || bankIndex >= GBankList.Size())
  {
    _done = true;
    return;
  }
  QFBank *bank = GBankList.Get(bankIndex);
  bank->AddHashCheckRanges(*this);
  _prefix = bank->GetPrefix();
}

// Both the position and the prefix must still match. A bank that moves to another position because
// an earlier one was dropped counts as gone, just like a removed one.
QFBank *BankHashCheck::CurrentBank() const
{
  if (_bankIndex < 0 || _bankIndex >= GBankList.Size()) return nullptr;
  QFBank *bank = GBankList.Get(_bankIndex);
  return bank->GetPrefix() == _prefix ? bank : nullptr;
}

bool BankHashCheck::Process()
{
  if (_done || !_valid) return true;
  QFBank *bank = CurrentBank();
  if (!bank)
  {
    _done = true;
    return true;
  }
  return bank->StepHashCheck(*this);
}

// The running SHA-1 is finished and compared byte by byte with the stored hash. GetStoredHash
// succeeds only when exactly 20 bytes follow the order byte.
bool BankHashCheck::IsOk()
{
  if (_done || !_valid) return false;
  ByteArray digest;
  if (!_sha.GetResult(digest)) return false;
  QFBank *bank = CurrentBank();
  if (!bank)
  {
    _done = true;
    return false;
  }
  ByteArray stored;
  return bank->GetStoredHash(stored) && stored.Size() == digest.Size() &&
         std::equal(stored.begin(), stored.end(), digest.begin());
}

// The order byte at dataEnd decides what is hashed. Order 0 hashes [0, dataEnd) as one range,
// which is [0, 81) in the 102-byte example. Any other order hashes the data area first, then the
// headers before it. A bank with no byte after the order byte gets no ranges.
bool QFBank::AddHashCheckRanges(BankHashCheck &check)
{
  unsigned dataStart = 0, dataEnd = 0;
  if (!GetDataRange(dataStart, dataEnd)) return false;
  uint64_t size = static_cast<uint64_t>(_buffer->GetSize());
  // The trailer: an order byte, then the hash.
  if (size <= uint64_t(dataEnd) + BankFormat::OrderByteSize) return false;
  unsigned char order = 0;
  if (ReadData(dataEnd, &order, 1, "order byte") < 1) return false;
  if (order == BankFormat::OrderHeadersFirst)
    check.AddRange(0, dataEnd);
  else
  {
    check.AddRange(dataStart, dataEnd);
    check.AddRange(0, dataStart);
  }
  return true;
}

bool QFBank::StepHashCheck(BankHashCheck &check)
{
  const int page = BankHashCheck::PageSize;
  // Each new range starts at its start rounded down to a page. A range starting at 78 begins
  // reading at 0.
  if (check._currentRange < 0 || check._position >= check._ranges[check._currentRange].end)
  {
    if (++check._currentRange >= check._ranges.Size()) return true;
    check._position = check._ranges[check._currentRange].start / page * page;
  }
  if (!_buffer)
  {
    check._valid = false;
    return true;
  }
  const BankHashCheck::Range range = check._ranges[check._currentRange];
  QIStreamDataSource in;
  in.Init(_buffer, 0, -2);
  char chunk[BankHashCheck::PageSize];
  while (check._position < range.end)
  {
    int position = static_cast<int>(check._position);
    // Data not yet available returns false with _position unchanged, so the next Process call
    // retries the same page.
    if (!in.RequestData(nullptr, nullptr, BankHashCheck::RequestPriority, position, page)) return false;
    in.Seek(check._position);
    int read = in.Read(chunk, page);
    // Only the part of the page inside the range is hashed. For range [78, 81) with a page read at
    // 0 of 102 bytes, from is 78 and to is 81, so 3 bytes at chunk+78 go in.
    uint32_t from = std::max(range.start, check._position);
    uint32_t to = static_cast<uint32_t>(std::min<uint64_t>(range.end, uint64_t(check._position) + read));
    if (to > from) check._sha.Add(chunk + (from - check._position), static_cast<int>(to - from));
    if (!check._sha.IsOk())
    {
      check._valid = false;
      return true;
    }
    check._position += static_cast<uint32_t>(read);
    // Data that end before the range does cannot match the stored hash; going on would
    // read nothing forever.
    if (check._position < range.end && read < page)
    {
      FrameLogText("Hash check of %s: data end at %u B, before %u B", _openName.Data(), check._position, range.end);
      check._valid = false;
      return true;
    }
  }
  // The current range is finished; the next call moves on to the next range or reports completion.
  return false;
}
