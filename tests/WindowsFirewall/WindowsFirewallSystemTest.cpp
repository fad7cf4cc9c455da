// The firewall functions over the system's COM and firewall. Under Wine the firewall answers
// from stubs: no program is ever listed, and Add and Remove succeed without keeping anything.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "El/WindowsFirewall/firewall.hpp"
#include "tests/support/recordingFrame.hpp"

namespace
{
const wchar_t GamePath[] = L"C:\\Games\\Sample\\game.exe";
const std::string Disabled = "Authorized application C:\\Games\\Sample\\game.exe is disabled in the firewall.\n";
const std::string NowEnabled = "Authorized application C:\\Games\\Sample\\game.exe is now enabled in the firewall.\n";
/// CO_E_NOTINITIALIZED: COM was not initialised on the calling thread.
constexpr unsigned long NotInitialized = 0x800401F0;

/// Runs `body` on a thread of its own, so that each case starts without COM.
template <class Body> void OnNewThread(Body body)
{
  std::thread thread(body);
  thread.join();
}

/// What CoInitializeEx(multi-threaded) answers on this thread now; the initialisation is undone.
HRESULT ProbeMultiThreaded()
{
  HRESULT hr = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  if (SUCCEEDED(hr)) CoUninitialize();
  return hr;
}
} // namespace

TEST(WindowsFirewallSystemTest, AddsAndRemovesThroughTheSystemFirewall)
{
  OnNewThread([] {
    RecordingFrame frame;
    EXPECT_TRUE(AddAppToWindowsFirewall(GamePath, L"Sample Game"));
    EXPECT_EQ((std::vector<std::string>{Disabled, NowEnabled}), frame.Texts());
    // The thread is left without COM: another mode can be chosen now.
    EXPECT_EQ(S_OK, ProbeMultiThreaded());

    frame.Clear();
    EXPECT_TRUE(RemoveAppFromWindowsFirewall(GamePath));
    EXPECT_TRUE(frame.Texts().empty());
    EXPECT_EQ(S_OK, ProbeMultiThreaded());
  });
}

TEST(WindowsFirewallSystemTest, EmptyNameAddsNothing)
{
  OnNewThread([] {
    RecordingFrame frame;
    EXPECT_FALSE(AddAppToWindowsFirewall(GamePath, L""));
    EXPECT_EQ((std::vector<std::string>{Disabled, "SysAllocString failed: 0x8007000e\n",
                "WindowsFirewallAddApp failed: 0x8007000e\n"}),
      frame.Texts());
  });
}

TEST(WindowsFirewallSystemTest, RunsInsideComOfTheOtherModeAndLeavesItAlone)
{
  OnNewThread([] {
    ASSERT_EQ(S_OK, CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    RecordingFrame frame;
    EXPECT_TRUE(AddAppToWindowsFirewall(GamePath, L"Sample Game"));
    EXPECT_TRUE(RemoveAppFromWindowsFirewall(GamePath));
    EXPECT_EQ((std::vector<std::string>{Disabled, NowEnabled}), frame.Texts());
    // Still initialised as before: the calls did not uninitialise what they did not set up.
    EXPECT_EQ(S_FALSE, ProbeMultiThreaded());
    CoUninitialize();
  });
}

TEST(WindowsFirewallSystemTest, StepsOnTheCurrentProfile)
{
  OnNewThread([] {
    RecordingFrame frame;
    INetFwProfile *profile = nullptr;
    // Without COM the manager cannot be made.
    EXPECT_EQ(static_cast<HRESULT>(NotInitialized), WindowsFirewallInitialize(&profile));
    EXPECT_EQ(nullptr, profile);
    EXPECT_EQ(std::vector<std::string>{"CoCreateInstance failed: 0x800401f0\n"}, frame.Texts());

    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)));
    frame.Clear();
    ASSERT_EQ(S_OK, WindowsFirewallInitialize(&profile));
    ASSERT_NE(nullptr, profile);
    bool enabled = true;
    EXPECT_EQ(S_OK, WindowsFirewallAppIsEnabled(profile, GamePath, &enabled));
    EXPECT_FALSE(enabled);
    EXPECT_EQ(S_OK, WindowsFirewallAddApp(profile, GamePath, L"Sample Game"));
    EXPECT_EQ((std::vector<std::string>{Disabled, Disabled, NowEnabled}), frame.Texts());
    WindowsFirewallRelease(profile);
    WindowsFirewallRelease(nullptr);
    CoUninitialize();
  });
}
