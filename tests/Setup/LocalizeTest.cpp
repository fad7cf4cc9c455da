// Tests of Localize (lookup, escapes, UTF-8) and of the bounded "$KEY" and "%0" expansion.
#include "Setup/Setup/Texts/localize.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "El/Stringtable/stringtable.hpp"
#include "El/Stringtable/stringtableLoad.hpp"
#include "Setup/Setup/State/setupGlobals.hpp"
#include "Setup/Setup/Texts/builtInTexts.hpp"

namespace
{
/// Loads `rows` (CSV lines after the header) as the table "global" for English.
void LoadTable(const char *rows)
{
  {
    std::ofstream out("localize.csv", std::ios::binary | std::ios::trunc);
    out << "LANGUAGE,English\n" << rows;
  }
  GCurrentLanguage = "English";
  ASSERT_TRUE(LoadStringtable("global", "localize.csv", 0.0f, true, nullptr));
}

/// Sets GProductName for one test.
struct ProductName
{
  explicit ProductName(const wchar_t *name) { GProductName = name; }
  ~ProductName() { GProductName = L"Application"; }
};
} // namespace

TEST(LocalizeTest, DecodeEscapes)
{
  struct { const char *stored, *decoded; } cases[] = {
    {"line\\nbreak", "line\nbreak"},
    {"\\r\\t\\\\\\\"\\'", "\r\t\\\"'"},
    {"keep \\x and \\%", "keep \\x and \\%"},
    {"ends with \\", "ends with \\"},
    {"\\\\n", "\\n"}, // an escaped backslash is not the start of another escape
    {"", ""},
  };
  for (const auto &c : cases) EXPECT_EQ(c.decoded, DecodeEscapes(c.stored)) << c.stored;
}

TEST(LocalizeTest, LookupOfKeys)
{
  LoadTable("GREETING,\"Hello,\\nworld\"\n"
            "EMPTY,\n"
            "ACCENT,\"Caf\xC3\xA9\"\n");
  EXPECT_EQ(L"Hello,\nworld", Localize(L"GREETING"));
  EXPECT_EQ(L"Hello,\nworld", Localize(L"greeting")) << "keys ignore case";
  EXPECT_EQ(L"Caf\u00E9", Localize(L"ACCENT"));
  EXPECT_EQ(L"EMPTY ... not localized!", Localize(L"EMPTY"));
  EXPECT_EQ(L"!!! MISSING STRING", Localize(L"NO_SUCH_KEY"));
}

TEST(LocalizeTest, KeysATableLacksTakeTheBuiltInEnglishText)
{
  // A table of one key: the texts added after it was written still say why.
  LoadTable("SETUP_STR_FOLDER_NO_DRIVE,\"Le disque %1 n'existe pas.\"\n"
            "SETUP_EXE_ERROR,\n");
  EXPECT_EQ(L"Le disque %1 n'existe pas.", Localize(L"SETUP_STR_FOLDER_NO_DRIVE")) << "the table's text first";
  EXPECT_EQ(L"The folder's path is too long for the game's files: at most %1 characters.",
    Localize(L"setup_str_folder_too_long"));
  EXPECT_EQ(L"The game %s is not installed.", Localize(L"SETUP_EXE_ERROR")) << "an empty text too";
  EXPECT_EQ(L"%1 is a network path: install on a drive of this computer (C:\\Games\\...).",
    Localize(L"SETUP_STR_FOLDER_NETWORK"));
}

TEST(LocalizeTest, EveryKeyTheProgramNamesHasABuiltInText)
{
  // The keys as the sources name them: L"SETUP_..." in the code, "$SETUP_..." in the resources.
  namespace fs = std::filesystem;
  const std::regex key(R"((?:L"|\$)(SETUP_[A-Z0-9_]+))");
  std::set<std::string> keys;
  for (const auto &entry : fs::recursive_directory_iterator(fs::path(GS_TEST_SOURCE_DIR) / ".." / ".." / "Setup" / "Setup"))
  {
    std::string extension = entry.path().extension().string();
    if (extension != ".cpp" && extension != ".rc") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (std::sregex_iterator match(text.begin(), text.end(), key), end; match != end; ++match) keys.insert((*match)[1]);
  }
  EXPECT_GT(keys.size(), 30u) << "the sources were found";
  for (const std::string &name : keys) EXPECT_NE(nullptr, BuiltInEnglishText(name.c_str())) << name;
}

TEST(LocalizeTest, ExpandMacros)
{
  LoadTable("TITLE,\"Setup of %0\"\n"
            "A,\"a\"\n"
            "B,\"<$A>\"\n"
            "SELF,\"me $SELF again\"\n"
            "PING,\"ping $PONG\"\n"
            "PONG,\"pong $PING\"\n"
            "DOUBLE,\"$HALF$HALF\"\n"
            "HALF,\"half\"\n");
  ProductName product(L"Game");
  struct { const wchar_t *text; bool product; const wchar_t *expected; bool changed; } cases[] = {
    {L"$TITLE", true, L"Setup of Game", true},
    {L"$TITLE", false, L"Setup of %0", true},
    {L"$A and $A", true, L"a and a", true},
    {L"[$B]", true, L"[<a>]", true},                  // keys inside inserted texts
    {L"$DOUBLE!", true, L"halfhalf!", true},
    {L"%1 %% 100%", true, L"%1 %% 100%", false},       // only %0 acts
    {L"cost $", true, L"cost $", false},               // "$" at the end stays
    {L"50%", true, L"50%", false},
    {L"$ x", true, L"!!! MISSING STRING x", true},     // "$" without a key: the empty key
    {L"plain", true, L"plain", false},
    // Cycles stop: the key inside its own expansion stays as written.
    {L"$SELF", true, L"me $SELF again", true},
    {L"$PING", true, L"ping pong $PING", true},
    {L"$SELF/$SELF", true, L"me $SELF again/me $SELF again", true},
  };
  for (const auto &c : cases)
  {
    CStringW text(c.text);
    EXPECT_EQ(c.changed, ExpandMacros(text, c.product)) << c.text;
    EXPECT_EQ(c.expected, text) << c.text;
  }
}

TEST(LocalizeTest, ExpansionIsBounded)
{
  LoadTable("X,\"$Y$Y\"\nY,\"$Z$Z\"\nZ,\"$W$W\"\nW,\"$V$V\"\nV,\"$U$U\"\nU,\"$T$T\"\nT,\"$S$S\"\nS,\"$R$R\"\nR,\"r\"\n");
  CStringW text(L"$X");
  EXPECT_TRUE(ExpandMacros(text, true));
  // 2^8 = 256 r's need 511 replacements; the bound stops at MaxMacroReplacements.
  EXPECT_LT(text.GetLength(), 1000);
  EXPECT_NE(-1, text.Find(L'$')) << "the rest stays unexpanded";

  ProductName product(L"Loop %0 $X");
  CStringW title(L"%0 setup");
  EXPECT_TRUE(ExpandMacros(title, true));
  EXPECT_EQ(L"Loop %0 $X setup", title) << "the product name is inserted once, not searched";
}
