// Tests of the text documents of the information and licence pages.
#include "Setup/Setup/Script/textDocument.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/Setup/scriptTestSupport.hpp"

namespace
{
class TextDocumentTest : public ScriptFixture
{
protected:
  // The temp folder points into the scratch "docs" tree, so the "Application - Installer" folder
  // beneath it is the installer folder that LoadTextDocument searches in the second test.
  void SetUp() override
  {
    ScratchFolder("docs", "temp/Application - Installer");
    platform.tempFolder = L"docs\\temp\\";
  }
  // docs-licence.txt is written in the working folder, outside the scratch tree, so it is removed
  // here by name.
  void TearDown() override
  {
    ScriptFixture::TearDown();
    std::remove("docs-licence.txt");
  }
};
} // namespace

TEST_F(TextDocumentTest, TextFromBuffer)
{
  struct Case
  {
    const char *name;
    std::string bytes;
    const char *expected;
  } cases[] = {
    {"plain", "Licence", "Licence"},
    {"UTF-8 mark", "\xEF\xBB\xBFLicence", "Licence"},
    {"ends at a zero byte", std::string("Lic\0ence", 8), "Lic"},
    {"only a mark", "\xEF\xBB\xBF", ""},
    {"nothing", "", ""},
  };
  // Each case checks one rule: a leading UTF-8 mark is dropped, and the text ends at the first
  // zero byte. A mark alone, or no bytes at all, gives an empty text.
  for (const Case &c : cases)
    EXPECT_STREQ(c.expected, TextFromBuffer(c.bytes.data(), static_cast<int>(c.bytes.size())).Data()) << c.name;
}

// Each source added wins over the ones before it: the resource beats the installer folder, which
// beats a plain file. No source reports anything.
TEST_F(TextDocumentTest, ResourceThenInstallerFolderThenFile)
{
  std::ofstream("docs-licence.txt") << "from the file";
  EXPECT_STREQ("from the file", LoadTextDocument(setup, "docs-licence.txt", true).Data());
  std::ofstream("docs/temp/Application - Installer/docs-licence.txt") << "from the installer data";
  EXPECT_STREQ("from the installer data", LoadTextDocument(setup, "docs-licence.txt", true).Data());
  // The 25 bytes are a 3-byte mark, 17 bytes of "from the resource", a zero byte and "rest". The
  // zero byte ends the text, as in TextFromBuffer.
  platform.resources["docs-licence.txt"] = std::string("\xEF\xBB\xBF" "from the resource\0rest", 25);
  EXPECT_STREQ("from the resource", LoadTextDocument(setup, "docs-licence.txt", true).Data());
  EXPECT_TRUE(platform.boxes.empty());
}

// The last argument asks for a missing document to be reported. Only then does a box appear and
// the result become ResultError.
TEST_F(TextDocumentTest, MissingDocuments)
{
  EXPECT_STREQ("", LoadTextDocument(setup, "missing.txt", false).Data());
  EXPECT_TRUE(platform.boxes.empty());
  EXPECT_STREQ("", LoadTextDocument(setup, "missing.txt", true).Data());
  EXPECT_EQ(1u, platform.boxes.size()) << "reported when asked";
  EXPECT_EQ(ResultError, setup._result) << "a missing file, not an internal error";
}
