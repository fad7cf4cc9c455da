// The default file server: requests, handle names, time stamps, futures and pages.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <thread>

#include "El/QStream/fileFind.hpp"
#include "El/QStream/fileServer.hpp"
#include "El/QStream/plainFile.hpp"
#include "El/QStream/qFStreamB.hpp"
#include "El/QStream/qOStream.hpp"
#include "streamTestSupport.hpp"

namespace
{
// Records each completion's context and reason, in call order.
struct Callback : IFileRequestCallback
{
  void RequestDone(void *context, int reason) override
  {
    contexts.push_back(context);
    reasons.push_back(reason);
  }
  std::vector<void *> contexts;
  std::vector<int> reasons;
};
}

// The default server finishes reads during the request call itself.
TEST(FileServerTest, RequestsCompleteAtOnce)
{
  Callback callback;
  CountedRef<IFileRequest> request;
  int context = 0;
  // The callback is called once, before the call returns, with the given context and reason 0.
  EXPECT_TRUE(GFileServerDefault.RequestRead(request, &callback, &context, 0, nullptr, 0, 100));
  // A second request with no callback calls nothing, so the lists keep one entry each.
  EXPECT_TRUE(GFileServerDefault.RequestRead(request, nullptr, nullptr, 0, nullptr, 0, 100));
  ASSERT_EQ(1u, callback.contexts.size());
  EXPECT_EQ(&context, callback.contexts[0]);
  EXPECT_EQ(0, callback.reasons[0]);
  // No request object is left behind for later queries.
  EXPECT_TRUE(request.IsNull());
  // A null request has an empty range and gives an empty result.
  FileRequestRange range = GFileServerDefault.GetRequestRange(nullptr);
  EXPECT_EQ(nullptr, range.handle);
  EXPECT_EQ(0, range.size);
  QIStreamBufferPos result;
  GFileServerDefault.GetRequestResult(result, nullptr, 0);
  EXPECT_EQ(0, result.size);
}

TEST(FileServerTest, HandlesAndNames)
{
  EXPECT_EQ(&GFileServerDefault, GFileServerFunctions);
  // Pages are 4096 bytes.
  EXPECT_EQ(4096, GFileServerDefault.GetPageSize());
  EXPECT_FALSE(GFileServerDefault.CheckReadHandle(nullptr));
  EXPECT_FALSE(GFileServerDefault.CheckReadHandle(FileHandleInvalid));
  // A handle's name is "Handle" followed by its value in lower-case hex.
  EXPECT_STREQ("Handle 1a2b", GFileServerDefault.GetHandleName(reinterpret_cast<FileHandle>(0x1a2b)));
  std::string name = WriteScratchFile("handle.bin", "12345");
  FileHandle handle = GFileServerDefault.OpenReadHandle(name.c_str());
  ASSERT_TRUE(GFileServerDefault.CheckReadHandle(handle));
  EXPECT_EQ(handle, GFileServerDefault.TranslateHandle(handle));
  EXPECT_EQ(5u, GFileServerDefault.GetFileSize(handle));
  QIStreamBufferPos page;
  // Reading 10000 bytes from position 2 of a 5-byte file gives the 3 bytes left, held in a buffer
  // of one full page.
  EXPECT_EQ(LSOK, GFileServerDefault.ReadPage(page, handle, 2, 10000));
  EXPECT_EQ(2u, page.start);
  ASSERT_EQ(3, page.size);
  EXPECT_EQ("345", std::string(page.Data(), 3));
  EXPECT_EQ(4096, page.buffer->GetSize());
  GFileServerDefault.CloseReadHandle(handle);
}

TEST(FileServerTest, TimestampsInSecondsSince1970)
{
  std::string name = WriteScratchFile("stamp.bin", "x");
  long now = static_cast<long>(std::time(nullptr));
  CountedRef<FutureValue<unsigned long>> stamp = GFileServerDefault.RequestTimestamp(name.c_str());
  // For an existing file the timestamp is ready as soon as it is returned.
  ASSERT_TRUE(stamp->IsReady());
  // Within a minute of the current time, counted in seconds.
  EXPECT_NEAR(now, static_cast<long>(stamp->GetValue()), 60);
  EXPECT_EQ(static_cast<int>(stamp->GetValue()), PlainFileTimestamp(name.c_str()));
  // A missing file gives 0.
  EXPECT_EQ(0u, GFileServerDefault.RequestTimestamp("missing.bin")->GetValue());
}

TEST(FileServerTest, PendingFutureHoldsAnEventUntilSet)
{
  // Count of live FutureValue objects, taken before this one is made.
  int before = FutureValue<unsigned long>::Count.load();
  {
    CountedRef<FutureValue<unsigned long>> pending = new FutureValue<unsigned long>();
    EXPECT_FALSE(pending->IsReady());
    EXPECT_EQ(before + 1, FutureValue<unsigned long>::Count.load());
    // GetValue blocks until the other thread has set the value.
    std::thread setter([&] { pending->SetValue(1234); });
    EXPECT_EQ(1234u, pending->GetValue());
    setter.join();
    EXPECT_TRUE(pending->IsReady());
  }
  // Dropping the last reference to the future brings the count back.
  EXPECT_EQ(before, FutureValue<unsigned long>::Count.load());
}

TEST(FileServerTest, PageListIsSharedByThreads)
{
  // Live pages before the threads start.
  int before = StreamBufferPageCount();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; t++)
    threads.emplace_back([] {
      // Four threads each create and release 2000 pages of 64 bytes at the same time.
      for (int i = 0; i < 2000; i++) CountedRef<QIStreamBufferPage> page = new QIStreamBufferPage(64);
    });
  for (std::thread &thread : threads) thread.join();
  // The count must return to its start value after all threads finish.
  EXPECT_EQ(before, StreamBufferPageCount());
}

TEST(FileServerTest, WriterOpensFiles)
{
  // Opening for writing creates the file, which then gets abc.
  FileHandle handle = GFileWriteFunctions->OpenWriteHandle("writer.bin");
  ASSERT_NE(FileHandleInvalid, handle);
  EXPECT_EQ(3, FileWrite(handle, "abc", 3));
  EXPECT_TRUE(FileClose(handle));
  // Append keeps abc and adds de after it.
  handle = GFileWriteFunctions->OpenAppendHandle("writer.bin");
  ASSERT_NE(FileHandleInvalid, handle);
  EXPECT_EQ(2, FileWrite(handle, "de", 2));
  EXPECT_TRUE(FileClose(handle));
  EXPECT_EQ("abcde", FileBytes("writer.bin"));
  // A path inside a missing folder cannot be opened.
  EXPECT_EQ(FileHandleInvalid, GFileWriteFunctions->OpenWriteHandle("no-such-folder/writer.bin"));
  EXPECT_EQ(3, FileLastError()) << "a missing folder is ERROR_PATH_NOT_FOUND";
}

TEST(FileServerTest, NamesOutsideTheAnsiCodePageTravelInUtf8)
{
  // Polish, Japanese and a char beyond the 16-bit plane: no ANSI code page holds all of them.
  const std::string folder = "Gry \xC5\x81\xC3\xB3" "d\xC5\xBA \xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0 \xF0\x9F\x8E\xAE";
  const std::string name = "plik \xC5\xBC.bin";
  const std::string path = folder + "\\" + name;
  // The path as the system sees it, built from the UTF-8 text by the standard library rather than
  // by the code under test.
  const std::filesystem::path onDisc = std::filesystem::u8path(folder) / std::filesystem::u8path(name);
  ASSERT_TRUE(CreateFolder(folder.c_str()));

  FileHandle written = GFileWriteFunctions->OpenWriteHandle(path.c_str());
  ASSERT_NE(FileHandleInvalid, written);
  EXPECT_EQ(5, FileWrite(written, "12345", 5));
  EXPECT_TRUE(FileClose(written));
  // The file was written under its real Unicode name.
  EXPECT_TRUE(std::filesystem::exists(onDisc)) << "the system holds the name itself, not a code-page stand-in";

  // The read side finds the same file by its UTF-8 path and sees all 5 bytes.
  FileHandle read = GFileServerDefault.OpenReadHandle(path.c_str());
  ASSERT_TRUE(GFileServerDefault.CheckReadHandle(read));
  EXPECT_EQ(5u, GFileServerDefault.GetFileSize(read));
  GFileServerDefault.CloseReadHandle(read);

  QOFStream out;
  // Appending through QOFStream uses the same UTF-8 path.
  out.OpenAppend(path.c_str());
  out.Write("67", 2);
  out.Close();
  {
    QIFStreamB in; // closed at the end of the block: Windows deletes no open file
    in.AutoOpen(path.c_str());
    EXPECT_EQ("1234567", ReadAll(in));
  }

  FileFind find;
  std::vector<std::string> files;
  // Lists the folder's entries, skipping any that are folders.
  for (bool found = find.Start((folder + "\\").c_str()); found; found = find.Next())
    if (!find.IsFolder()) files.push_back(find.GetName());
  // Only the one file is found, and its name comes back in UTF-8.
  EXPECT_EQ(std::vector<std::string>{name}, files);

  // The C-file opener accepts the UTF-8 path too.
  FILE *file = OpenCFile(path.c_str(), "rb");
  ASSERT_NE(nullptr, file);
  std::fclose(file);
  EXPECT_TRUE(PlainFileExists(path.c_str()));
  EXPECT_TRUE(PlainFileDelete(path.c_str()));
  // After the delete the system no longer has the file.
  EXPECT_FALSE(std::filesystem::exists(onDisc));
  // Removes the folder and anything left in it.
  std::filesystem::remove_all(std::filesystem::u8path(folder));
}
