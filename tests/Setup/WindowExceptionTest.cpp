// Tests of the exception a window procedure keeps for the end of its modal loop.
#include "Setup/WinApp/windowException.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{
/// Throws `text` and keeps it, as a window procedure's catch does.
void ThrowAndKeep(const char *text)
{
  try
  {
    throw std::runtime_error(text);
  }
  catch (...)
  {
    KeepWindowException();
  }
}
} // namespace

TEST(WindowExceptionTest, TheFirstKeptExceptionIsRethrownOnceAfterTheLoop)
{
  EXPECT_FALSE(WindowExceptionPending());
  EXPECT_NO_THROW(RethrowWindowException()) << "nothing kept: nothing thrown";
  ThrowAndKeep("in the page");
  // A second one, thrown while the loop ends (the window's destruction), does not replace it.
  ThrowAndKeep("while ending");
  EXPECT_TRUE(WindowExceptionPending());
  try
  {
    RethrowWindowException();
    ADD_FAILURE() << "nothing rethrown";
  }
  catch (const std::runtime_error &e)
  {
    EXPECT_STREQ("in the page", e.what());
  }
  EXPECT_FALSE(WindowExceptionPending());
  EXPECT_NO_THROW(RethrowWindowException()) << "rethrown once";
}
