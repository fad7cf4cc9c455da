// Out-of-line operations of RString and RStringW: the block builders and the code page conversion.
#include "Es/Strings/rString.hpp"

#include "Es/Strings/codePage.hpp"

const char RStringEmptyText[1] = {0};
const wchar_t RStringWEmptyText[1] = {0};

template <class T>
RStringT<T>::RStringT(const T *text, int n) : _ref(nullptr)
{
  if (n <= 0) return;
  if (!text)
  {
    Attach(AllocData(n));
    return;
  }
  if (*text == 0) return;
  // Never read past the text's own terminator, even when n exceeds its length.
  int length = 0;
  while (length < n && text[length] != 0) ++length;
  Block *block = Block::Create(n + 1);
  std::memcpy(block->Data(), text, static_cast<size_t>(length) * sizeof(T));
  block->Data()[length] = 0;
  block->Data()[n] = 0;
  Attach(block);
}

template <class T>
T *RStringT<T>::PrepareBuffer(int n)
{
  if (n <= 0)
  {
    Attach(nullptr);
    return nullptr;
  }
  Attach(AllocData(n));
  return _ref->Data();
}

template <class T>
typename RStringT<T>::Block *RStringT<T>::AllocData(int n)
{
  Block *block = Block::Create(n + 1);
  block->Data()[0] = 0;
  block->Data()[n] = 0;
  return block;
}

template <class T>
typename RStringT<T>::Block *RStringT<T>::CreateConcat(const T *a, const T *b)
{
  if (!a) a = EmptyText();
  if (!b) b = EmptyText();
  int lengthA = StrLength(a), lengthB = StrLength(b);
  if (lengthA + lengthB == 0) return nullptr;
  Block *block = Block::Create(lengthA + lengthB + 1);
  T *behindA = StrCopyPastEnd(block->Data(), a);
  StrCopyPastEnd(behindA - 1, b); // over a's terminator
  return block;
}

template <>
void RStringT<char>::AssignConverted(const wchar_t *text, unsigned codePage)
{
  // The count includes the terminator; PrepareBuffer adds one spare zero byte behind it.
  int needed = WideToMultiByte(codePage, text, nullptr, 0);
  if (needed <= 0)
  {
    Attach(nullptr);
    return;
  }
  char *buffer = PrepareBuffer(needed);
  if (WideToMultiByte(codePage, text, buffer, needed) <= 0) Attach(nullptr);
}

template class RStringT<char>;
template class RStringT<wchar_t>;
