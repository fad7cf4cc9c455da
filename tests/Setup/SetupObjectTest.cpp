// Tests of the setup object's folder name, its workers' joins and the path helpers.
#include "Setup/Setup/State/setupObject.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <thread>

#include "Setup/Setup/Copy/copyWorker.hpp"
#include "tests/Setup/fakeSetupPlatform.hpp"

TEST(SetupObjectTest, AppendFolderNameAddsTheJText)
{
  FakeSetupPlatform platform;
  CSetupObject setup(platform);
  EXPECT_EQ(L"D:\\Games\\Kestrava Interactive", setup.AppendFolderName(L"D:\\Games"));
  EXPECT_EQ(L"D:/Kestrava Interactive", setup.AppendFolderName(L"D:/"));
}

TEST(SetupObjectTest, WorkersThatNeverStartedAreJoinedAtOnce)
{
  FakeSetupPlatform platform;
  CSetupObject setup(platform);
  EXPECT_FALSE(setup.Copier().IsRunning());
  setup.Copier().Stop();
  setup.JoinRunAppThread();
  EXPECT_EQ(0, setup.Copier()._stop);
}

TEST(SetupObjectTest, StoppingTheCopyWorkerAsksItToStopAndWaits)
{
  FakeSetupPlatform platform;
  std::atomic<bool> ended{false};
  {
    CSetupObject setup(platform);
    setup.Copier()._running = 1;
    setup.Copier()._thread = std::thread([&setup, &ended] {
      for (;;)
      {
        std::lock_guard<SetupLock> guard(setup.Copier()._lock);
        if (setup.Copier()._stop) break;
      }
      std::lock_guard<SetupLock> guard(setup.Copier()._lock);
      setup.Copier()._running = 0;
      ended = true;
    });
    setup.Copier().Stop();
    EXPECT_TRUE(ended);
    EXPECT_FALSE(setup.Copier()._thread.joinable());
    EXPECT_FALSE(setup.Copier().IsRunning());

    // The destructor waits for a run-after worker still running.
    setup._runAppRunning = true;
    setup._runAppThread = std::thread([&setup] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      std::lock_guard<SetupLock> guard(setup._runAppLock);
      setup._runAppRunning = false;
    });
  }
}

TEST(SetupObjectTest, WaitUntilLeavesTheLockWhileItWaitsForTheWakeUp)
{
  // Notified from another thread under the lock after each change the waiter looks for; the
  // waiter leaves the lock while it waits. Changes come both at once (caught while spinning)
  // and after a pause far longer than the spin (caught asleep).
  SetupLock lock;
  SetupWakeUp wakeUp;
  int handedOver = 0;
  std::thread other([&] {
    for (int i = 0; i < 6; ++i)
    {
      if (i % 2) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      std::lock_guard<SetupLock> guard(lock);
      ++handedOver;
      wakeUp.Notify();
    }
  });
  {
    std::lock_guard<SetupLock> guard(lock);
    for (int wanted = 1; wanted <= 6; ++wanted)
    {
      WaitUntil(lock, wakeUp, [&] { return handedOver >= wanted; });
      EXPECT_GE(handedOver, wanted);
    }
  }
  other.join();
  EXPECT_EQ(6u, wakeUp.Changes());

  // A wake-up whose sleeper was notified between marking itself asleep and blocking is not
  // lost: the notifier sees the mark, and the sleep returns.
  {
    std::lock_guard<SetupLock> guard(lock);
    std::thread notifier([&] {
      std::lock_guard<SetupLock> inner(lock);
      wakeUp.Notify();
    });
    wakeUp.Sleep(lock);
    notifier.join();
  }

  // The lock may be entered again by its owner, and not by another thread meanwhile.
  std::lock_guard<SetupLock> outer(lock);
  ASSERT_TRUE(lock.try_lock());
  bool otherEntered = true;
  std::thread([&] { otherEntered = lock.try_lock(); }).join();
  EXPECT_FALSE(otherEntered);
  lock.unlock();
}

TEST(SetupObjectTest, TrailingBackslashes)
{
  struct Case
  {
    const wchar_t *text, *ensured, *removed;
  } cases[] = {
    {L"", L"", L""},
    {L"C:\\", L"C:\\", L"C:\\"},
    {L"C:/", L"C:/", L"C:/"},
    {L"C:\\Games\\", L"C:\\Games\\", L"C:\\Games"},
    {L"C:\\Games/", L"C:\\Games/", L"C:\\Games"},
    {L"C:\\Games", L"C:\\Games\\", L"C:\\Games"},
    {L"ab\\", L"ab\\", L"ab\\"},
    {L"abc\\", L"abc\\", L"abc"},
  };
  for (const Case &c : cases)
  {
    CStringW out;
    EnsureTrailingBackslash(out, c.text);
    EXPECT_EQ(c.ensured, out) << c.text;
    RemoveTrailingBackslash(out, c.text);
    EXPECT_EQ(c.removed, out) << c.text;
  }
}

TEST(SetupObjectTest, FileNameAndExtensionParts)
{
  struct Case
  {
    const char *path, *name, *extension;
  } cases[] = {
    {"C:\\Games\\game.exe", "game.exe", ".exe"},
    {"C:game.exe", "game.exe", ".exe"},
    {"game.tar.gz", "game.tar.gz", ".gz"},
    {"C:\\v1.2\\readme", "readme", ""},
    {"folder\\", "", ""},
    {"", "", ""},
  };
  for (const Case &c : cases)
  {
    EXPECT_STREQ(c.name, FileNamePart(c.path)) << c.path;
    EXPECT_STREQ(c.extension, FileExtensionPart(c.path)) << c.path;
  }
  const char path[] = "C:\\v1.2\\readme";
  EXPECT_EQ(path + sizeof(path) - 1, FileExtensionPart(path)) << "the end of the text";
}

TEST(SetupObjectTest, FileOpensForRead)
{
  std::ofstream("readable.txt") << "x";
  EXPECT_TRUE(FileOpensForRead(L".\\readable.txt"));
  EXPECT_FALSE(FileOpensForRead(L".\\missing.txt"));
  std::remove("readable.txt");
}

TEST(SetupObjectTest, InstallerTempFolder)
{
  FakeSetupPlatform platform;
  EXPECT_EQ(L"C:\\temp\\Game  Gold - Installer", GetInstallerTempFolder(platform, L"Game: Gold"));
  platform.runName = L"1A2B3C4D";
  EXPECT_EQ(L"C:\\temp\\Game - Installer 1A2B3C4D", GetInstallerTempFolder(platform, L"Game"));
  platform.tempFolder = L"";
  EXPECT_EQ(L"", GetInstallerTempFolder(platform, L"Game"));
}
