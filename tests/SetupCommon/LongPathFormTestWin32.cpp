// The "\\?\" form of long paths (longPathWin32.hpp), and the removal's file calls that take it.
#include "Setup/Common/longPathWin32.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "Setup/Common/removalPlatform.hpp"
#include "tests/SetupCommon/removalTestSupport.hpp"

using namespace removaltest;

TEST(LongPathFormTest, LongPathsTakeTheExtendedForm)
{
  // Wine takes paths past MAX_PATH without the form too: the form itself is what is tested.
  std::wstring deep = L"C:\\Games\\" + std::wstring(240, L'd') + L"\\a.txt.gs~n";
  std::wstring share = L"\\\\server\\share\\" + std::wstring(240, L'd') + L"\\a.txt";
  struct Case
  {
    const wchar_t *what;
    std::wstring path, expected;
  } cases[] = {
    {L"short: as it stands", L"C:\\Games\\a.txt", L"C:\\Games\\a.txt"},
    {L"past the limit", deep, L"\\\\?\\" + deep},
    {L"dots resolved first", L"C:\\Games\\x\\..\\" + deep.substr(9), L"\\\\?\\" + deep},
    {L"a trailing dot read away first", deep + L".", L"\\\\?\\" + deep},
    {L"a network path", share, L"\\\\?\\UNC\\server\\share\\" + std::wstring(240, L'd') + L"\\a.txt"},
    {L"already in the form", L"\\\\?\\" + deep, L"\\\\?\\" + deep},
  };
  for (const Case &c : cases) EXPECT_EQ(c.expected, LongPathForm(c.path.c_str())) << c.what;
}

namespace
{
/// Deletes a file and the folders above it, deepest first, through the long form: the scratch
/// folder's own clean-up does not reach past MAX_PATH under Wine.
class LongTree
{
public:
  explicit LongTree(std::vector<std::wstring> paths) : _paths(std::move(paths)) { Clear(); }
  ~LongTree() { Clear(); }
  LongTree(const LongTree &) = delete;
  LongTree &operator=(const LongTree &) = delete;

private:
  void Clear()
  {
    DeleteFileW(LongPathForm(_paths.back().c_str()).c_str());
    for (size_t i = _paths.size() - 1; i-- > 0;) RemoveDirectoryW(LongPathForm(_paths[i].c_str()).c_str());
  }

  std::vector<std::wstring> _paths; ///< the folders, outermost first, then the file
};
} // namespace

TEST(LongPathFormTest, TheRemovalReachesALongPathAsWindowsReadsIt)
{
  ScratchFolder dir(L"long-removal");
  std::wstring outer = dir / L"d";
  ASSERT_LT(outer.size(), static_cast<size_t>(MAX_PATH - 12)) << "the scratch folder itself takes the short form";
  std::wstring deep = outer + L"\\" + std::wstring(MAX_PATH - outer.size(), L'e'), file = deep + L"\\a.txt";
  LongTree tree({outer, deep, file});
  ASSERT_TRUE(CreateDirectoryW(LongPathForm(outer.c_str()).c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW(LongPathForm(deep.c_str()).c_str(), nullptr));
  HANDLE made = CreateFileW(LongPathForm(file.c_str()).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, made);
  CloseHandle(made);

  // A log's line names it through a folder and back, with the trailing dot Windows drops.
  IRemovalPlatform &removal = DefaultRemovalPlatform();
  std::wstring spelled = deep + L"\\x\\..\\a.txt.";
  EXPECT_TRUE(removal.PathExists(spelled.c_str()));
  EXPECT_TRUE(removal.RemoveFile(spelled.c_str()));
  EXPECT_FALSE(removal.PathExists(file.c_str()));
  EXPECT_TRUE(removal.RemoveFolder((deep + L".").c_str()));
  EXPECT_FALSE(removal.PathExists(deep.c_str()));
}
