// The delete operator of CompactBuf, which must never free a block.
#include "Es/Containers/compactBuf.hpp"

#include "Es/Framework/appFrame.hpp"

template <class T>
void CompactBuf<T>::operator delete(void *)
{
  // Blocks are shared: only Release may free one.
  FrameReportErrorAt("Es/Containers/compactBuf", 75, "delete: Should be never used.");
}

template class CompactBuf<char>;
template class CompactBuf<wchar_t>;
