// The exception a window procedure keeps for the end of its modal loop.
#include "Setup/WinApp/windowException.hpp"

#include <exception>
#include <utility>

namespace
{
/// The kept exception; null when none waits.
std::exception_ptr GKeptWindowException;
} // namespace

void KeepWindowException()
{
  if (!GKeptWindowException) GKeptWindowException = std::current_exception();
}

bool WindowExceptionPending() { return GKeptWindowException != nullptr; }

void RethrowWindowException()
{
  if (GKeptWindowException) std::rethrow_exception(std::exchange(GKeptWindowException, nullptr));
}
