// Windows bodies of the frame's platform calls: thread ids and OutputDebugStringW.
#include "Es/Framework/appFrame.hpp"

#include <windows.h>

FrameThreadId FrameCurrentThreadId() { return GetCurrentThreadId(); }

void FrameDebugOutput(const char *text)
{
  wchar_t wide[MessageBuffer::Size];
  if (MultiByteToWideChar(CP_ACP, 0, text, -1, wide, MessageBuffer::Size) == 0) wide[0] = 0;
  wide[MessageBuffer::Size - 1] = 0;
  OutputDebugStringW(wide);
}
