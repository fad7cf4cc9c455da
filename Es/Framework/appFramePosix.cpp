// Native bodies of the frame's platform calls: thread ids and standard error as debugger output.
#include "Es/Framework/appFrame.hpp"

#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>

FrameThreadId FrameCurrentThreadId() { return static_cast<FrameThreadId>(syscall(SYS_gettid)); }

void FrameDebugOutput(const char *text) { std::fputs(text, stderr); }
