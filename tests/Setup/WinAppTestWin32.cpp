// Tests of the entry of programs built on CWinApp.
#include "Setup/WinApp/winApp.hpp"

#include <gtest/gtest.h>

TEST(WinAppTest, WithoutAnApplicationObjectTheEntryEndsWithTheFailureCode)
{
  // A program whose application object is missing (not linked, or not built yet) did nothing:
  // its caller reads the programs' failure code, not -1, which reads as a code of its own.
  ASSERT_EQ(nullptr, CWinApp::Current());
  EXPECT_EQ(1, WinAppMain(GetModuleHandleW(nullptr)));
}
