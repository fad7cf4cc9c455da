// Every test of a test program runs in a folder of its own under the build folder, whatever
// folder the program was started in: tests write relative files (and the code under test may
// change the current folder), so that neither the source tree nor a later test sees them.
//
// The program's folder is GS_TEST_WORK_DIR (compiled in by gs_test); each test gets
// GS_TEST_WORK_DIR/SUITE/TEST, made empty before it starts. After each test the current folder
// goes back to the program's folder, and after the last to the one the program started in.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace
{
namespace fs = std::filesystem;

/// A test's name as one folder name: parameterised names hold '/'.
std::string FolderName(const char *name)
{
  std::string folder(name);
  for (char &c : folder)
  {
    if (c == '/' || c == '\\' || c == ':') c = '_';
  }
  return folder;
}

/// Enters `folder`, or ends the program: a test run elsewhere would write where it must not.
void Enter(const fs::path &folder)
{
  std::error_code error;
  fs::current_path(folder, error);
  if (error)
  {
    std::fprintf(stderr, "cannot enter the test folder %s: %s\n", folder.string().c_str(), error.message().c_str());
    std::exit(1);
  }
}

class TestFolders : public testing::EmptyTestEventListener
{
public:
  void OnTestProgramStart(const testing::UnitTest &) override
  {
    _start = fs::current_path();
    fs::create_directories(_program);
    Enter(_program);
  }

  void OnTestStart(const testing::TestInfo &test) override
  {
    fs::path folder = _program / FolderName(test.test_suite_name()) / FolderName(test.name());
    std::error_code error;
    fs::remove_all(folder, error);
    fs::create_directories(folder, error);
    Enter(folder);
  }

  void OnTestEnd(const testing::TestInfo &) override { Enter(_program); }

  void OnTestProgramEnd(const testing::UnitTest &) override { Enter(_start); }

private:
  fs::path _program = fs::u8path(GS_TEST_WORK_DIR); ///< the program's folder
  fs::path _start;                                  ///< the folder the program started in
};

/// Installed before main: gtest_main's InitGoogleTest keeps the listeners already appended.
const bool installed = []
{
  testing::UnitTest::GetInstance()->listeners().Append(new TestFolders);
  return true;
}();
} // namespace
