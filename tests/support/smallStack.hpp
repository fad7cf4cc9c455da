// RunWithStack: runs a test's work on a thread with a stack of a chosen size.
#pragma once

#include <cstddef>
#include <functional>

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#endif

/// The smallest thread stack the programs run with: every thread of theirs gets the Windows
/// default of 2 MB. Tests of the nesting limits run a quarter of it, so that a debug build with
/// sanitizers (much larger frames) still shows that the limits leave room.
constexpr size_t SmallestProgramStack = 2u << 20;

#ifdef _WIN32
/// The thread body of RunWithStack: Windows calls it with its own calling convention.
static DWORD WINAPI RunWithStackBody(void *argument)
{
  (*static_cast<const std::function<void()> *>(argument))();
  return 0;
}
#endif

/// Runs `work` on a new thread with a stack of `bytes` and waits for it. False when the thread
/// could not be started.
inline bool RunWithStack(size_t bytes, const std::function<void()> &work)
{
#ifdef _WIN32
  // Windows takes a thread's stack size as the part committed at once and reserves at least
  // the program's default (2 MB) behind it; only a reservation gives the thread no more than
  // `bytes`.
  HANDLE thread = CreateThread(nullptr, bytes, RunWithStackBody, const_cast<std::function<void()> *>(&work),
                               STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (!thread) return false;
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  return true;
#else
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, bytes);
  pthread_t thread;
  auto body = [](void *argument) -> void * {
    (*static_cast<const std::function<void()> *>(argument))();
    return nullptr;
  };
  int started = pthread_create(&thread, &attributes, body, const_cast<std::function<void()> *>(&work));
  pthread_attr_destroy(&attributes);
  if (started != 0) return false;
  pthread_join(thread, nullptr);
  return true;
#endif
}
