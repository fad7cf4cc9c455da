// The text parser: grammar, value classification, messages with file and line, files and includes.
#include <gtest/gtest.h>

#include <string>

#include "El/ParamFile/configTokens.hpp"
#include "El/ParamFile/evaluator.hpp"
#include "El/ParamFile/paramFile.hpp"
#include "El/PreprocC/preprocC.hpp"
#include "El/QStream/qFBank.hpp"
#include "configTestHelpers.hpp"
#include "tests/support/doublingMacros.hpp"
#include "tests/support/recordingFrame.hpp"
#include "tools/bankwriter/bankWriter.hpp"

namespace
{
/// Reports whose texts contain `part`.
int CountTexts(RecordingFrame &frame, const std::string &part)
{
  // Counts matches across every recorded text rather than stopping at the first, so a check
  // against 1 also fails when the same message is reported twice.
  int n = 0;
  for (const std::string &text : frame.Texts())
    if (text.find(part) != std::string::npos) ++n;
  return n;
}

// The saved text shows how each value was classified and normalised: "010" saves as 10, so a
// leading zero is read as decimal, not octal.
struct GrammarCase
{
  const char *name;
  const char *text;
  const char *saved; ///< the tree written back with "\n" line ends
};

TEST(ParamFileParserTest, Grammar)
{
  // Traced cases: "db-6" becomes 10^(-6/20) ≈ 0.50118721, while "dbsaves" has no number after "db"
  // and stays a string. A line-end or "}" ends an entry that lacks its semicolon. "enum" and
  // "__EXEC" add no entries. "__EVAL" with the default evaluator stores its bracketed text as a
  // string.
  const GrammarCase cases[] = {
    {"empty", "", ""},
    {"class with int", "class A { x = 1; };", "class A\n{\n\tx=1;\n};\n"},
    {"base in same class", "class A {}; class B: A { };", "class A\n{\n};\nclass B: A\n{\n};\n"},
    {"base from outer class", "class A {}; class O { class B: A {}; };", "class A\n{\n};\nclass O\n{\n\tclass B: A\n\t{\n\t};\n};\n"},
    {"declaration and deletion", "class C; delete D;", "class C;\ndelete D;\n"},
    {"ints", "a = 010; b = 0x10; c = 0X1f; d = -5;", "a=10;\nb=16;\nc=31;\nd=-5;\n"},
    {"floats and decibels", "f = 1.5; g = 1e3; h = db-6;", "f=1.5;\ng=1000;\nh=0.50118721;\n"},
    {"strings", "s = abc def; t = \"q\"\"uote\"; u = dbsaves;", "s=\"abc def\";\nt=\"q\"\"uote\";\nu=\"dbsaves\";\n"},
    {"quoted number stays a string", "s = \"12\";", "s=\"12\";\n"},
    {"expression", "e = @1+2;", "e=@\"1+2\";\n"},
    {"line join", "s = \"a\" \\n \"b\";", "s=\"a\" \\n \"b\";\n"},
    {"arrays", "a[] = {1, 2.5, \"s\", {3}, @x};",
     "a[]=\n{\n\t1,\n\t2.5,\n\t\"s\",\n\t{3},\n\t@\"x\"\n};\n"},
    {"empty array", "a[] = {};", "a[]={};\n"},
    {"trailing comma", "a[] = {1, 2, };", "a[]={1,2};\n"},
    {"empty item", "a[] = {1,,2};", "a[]=\n{\n\t1,\n\t\"\",\n\t2\n};\n"},
    {"missing semicolon before brace", "class A { x = 5 };", "class A\n{\n\tx=5;\n};\n"},
    {"missing semicolon at line end", "x = 5\ny = 6;", "x=5;\ny=6;\n"},
    {"enum adds nothing", "enum { A, B = 5, C }; x = 1;", "x=1;\n"},
    {"exec adds nothing", "__EXEC(a = 1); x = 1;", "x=1;\n"},
    {"eval with the default evaluator", "x = __EVAL(1+2);", "x=\"(1+2)\";\n"},
    {"semicolons after a class", "class A {};;; x = 1;", "class A\n{\n};\nx=1;\n"},
  };
  for (const GrammarCase &c : cases)
  {
    // A fresh frame per case keeps the reports of one case, such as missing-semicolon warnings,
    // out of the next.
    RecordingFrame frame;
    ParamFile file;
    // The case name is streamed into every check so a failure points at the row of the table.
    EXPECT_EQ(ParamFileOK, ParseConfigText(file, c.text)) << c.name;
    EXPECT_EQ(c.saved, SavedText(file)) << c.name;
  }
}

TEST(ParamFileParserTest, ValueKinds)
{
  ParamFile file;
  // "x12" starts with a letter and stays text, while "\"7\"" and "\"8\"" are quoted and stay text
  // despite holding digits. "db0" is converted to the float 10^0 = 1.0.
  ASSERT_EQ(ParamFileOK, ParseConfigText(file, "i = 12; f = 3.5; s = x12; e = @y; q = \"7\"; a[] = {1, db0, z, @w, \"8\"};"));
  EXPECT_TRUE(file.LookupEntry("i")->IsIntValue());
  EXPECT_TRUE(file.LookupEntry("f")->IsFloatValue());
  EXPECT_TRUE(file.LookupEntry("s")->IsTextValue());
  EXPECT_FALSE(file.LookupEntry("s")->IsExpression());
  EXPECT_TRUE(file.LookupEntry("e")->IsExpression());
  EXPECT_TRUE(file.LookupEntry("q")->IsTextValue());
  ParamEntryRef a = file.LookupEntry("a");
  ASSERT_EQ(5, a->Size());
  EXPECT_TRUE((*a)[0].IsIntValue());
  EXPECT_TRUE((*a)[1].IsFloatValue());
  EXPECT_FLOAT_EQ(1.0f, (*a)[1].GetFloat());
  EXPECT_TRUE((*a)[2].IsTextValue());
  EXPECT_TRUE((*a)[3].IsExpression());
  EXPECT_TRUE((*a)[4].IsTextValue());
  EXPECT_STREQ("8", (*a)[4].GetValueRaw());
}

TEST(ParamFileParserTest, AccessMemberSetsTheLevel)
{
  ParamFile file;
  // The "access" member sets the class's access level and also stays as an ordinary entry; a
  // derived class with no "access" of its own reports the base's level.
  ASSERT_EQ(ParamFileOK, ParseConfigText(file, "class A { access = 2; x = 1; }; class B: A {};"));
  ParamEntryRef a = file.LookupEntry("A");
  EXPECT_EQ(2, a->GetAccess());
  EXPECT_TRUE(a->FindEntry("access").NotNull());
  EXPECT_EQ(2, file.LookupEntry("B")->GetAccess()); // inherited from the base
}

TEST(ParamFileParserTest, DuplicateMemberKeepsTheFirst)
{
  RecordingFrame frame;
  ParamFile file;
  // Names are compared without case, so "X" clashes with "x" and "class c" with "class C". The
  // later definition is dropped along with its body ("y = 1"), each clash is reported with its own
  // line, and parsing continues to "z".
  EXPECT_EQ(ParamFileOK, ParseConfigText(file, "x = 1;\nX = 2;\nclass C {};\nclass c { y = 1; }; z = 3;\n"));
  EXPECT_EQ("x=1;\nclass C\n{\n};\nz=3;\n", SavedText(file));
  EXPECT_EQ(1, CountTexts(frame, "File test.cpp, line 2: .X: Member already defined."));
  EXPECT_EQ(1, CountTexts(frame, "File test.cpp, line 4: .c: Member already defined."));
}

TEST(ParamFileParserTest, WarningsGoToTheLogAndTheParseGoesOn)
{
  RecordingFrame frame;
  ParamFile file;
  EXPECT_EQ(ParamFileOK, ParseConfigText(file, "x = 5\na[] = {1; 2};\n"));
  std::vector<RecordingFrame::Entry> entries = frame.Entries();
  ASSERT_EQ(2u, entries.size());
  // Recoverable faults go out through LogError, not ReportWarning; the error table below relies on
  // this split.
  EXPECT_EQ("LogError", entries[0].operation);
  EXPECT_EQ("File test.cpp, line 1: '.x': Missing ';' at the end of line", entries[0].text);
  EXPECT_EQ("File test.cpp, line 2: Config: ';' used as a separator in the array", entries[1].text);
}

struct ErrorCase
{
  const char *name;
  const char *text;
  // Compared against the integer returned by ParseConfigText.
  int result;          ///< a ParamFileResult
  const char *message; ///< the first error reported
};

TEST(ParamFileParserTest, SyntaxErrorsNameTheLine)
{
  const ErrorCase cases[] = {
    {"undefined base", "x = 1;\nclass B: Missing {};", 3, "File test.cpp, line 2: .B: Undefined base class 'Missing'"},
    {"base not a class", "x = 1;\nclass B: x {};", 3, "File test.cpp, line 2: .B: 'x' is not class"},
    {"blank before brackets", "\n\na [] = {1};", 3, "File test.cpp, line 3: '.a': '[' encountered instead of '='"},
    {"missing closing brace", "class A\n{\n  x = 1;\n", 3, "File test.cpp, line 4: /A/: Missing '}'"},
    {"unquoted value at the end", "\nx = 1", 3, "File test.cpp, line 2: '.x': '\xff' encountered instead of ';'"},
    {"bad class opener", "class A x", 3, "File test.cpp, line 1: /: 'x' encountered instead of '{'"},
    {"array without braces", "a[] = 5;", 3, "File test.cpp, line 1: Config: '5' encountered instead of '{'"},
    {"array runs to the end", "a[] = {1, 2", 3, "File test.cpp, line 1: EOF encountered."},
    {"delete without semicolon", "delete X Y;", 3, "File test.cpp, line 1: /: 'Y' encountered instead of ';'"},
    {"wrong directive", "\n#define X\n", 3, "File test.cpp, line 2: /: Wrong # directive"},
  };
  for (const ErrorCase &c : cases)
  {
    RecordingFrame frame;
    ParamFile file;
    EXPECT_EQ(c.result, ParseConfigText(file, c.text)) << c.name;
    std::vector<RecordingFrame::Entry> errors;
    // Only ReportWarning entries count as errors, so LogError warnings issued earlier cannot take
    // the place of the first real error.
    for (const RecordingFrame::Entry &e : frame.Entries())
      if (e.operation == "ReportWarning") errors.push_back(e);
    ASSERT_FALSE(errors.empty()) << c.name;
    EXPECT_EQ(c.message, errors[0].text) << c.name;
  }
}

TEST(ParamFileParserTest, InputAfterTheEndIsReported)
{
  RecordingFrame frame;
  ParamFile file;
  // The stray "}" closes the top level early; the text after it is refused as a whole, yet "x = 1"
  // read before it stays in the tree.
  EXPECT_EQ(ParamFileSyntaxError, ParseConfigText(file, "x = 1; } y = 2;"));
  EXPECT_EQ(1, CountTexts(frame, "Config : some input after EndOfFile."));
  EXPECT_EQ("x=1;\n", SavedText(file)); // what was read before stays
}

TEST(ParamFileParserTest, LineMarkersMoveThePosition)
{
  RecordingFrame frame;
  ParamFile file;
  const char *text = "#line 1 \"main.cpp\"\n"
                     "x = 1;\n"
                     "#line 1 \"inc.h\"\n"
                     "y = 2;\n"
                     "class Z: Nope {};\n";
  EXPECT_EQ(ParamFileSyntaxError, ParseConfigText(file, text));
  EXPECT_EQ(1, CountTexts(frame, "File inc.h, line 2: .Z: Undefined base class 'Nope'"));
}

TEST(ParamFileParserTest, LineMarkersOutsideTheCountableRangeAreRefused)
{
  // The number marks the line after the marker; the lines of the file after it must still
  // count within an int.
  const std::string highest = std::to_string(ConfigMaxLineMarker);
  struct Case
  {
    std::string number;
    bool accepted;
    std::string position; ///< of the error on the line after the marker
  } cases[] = {
    {"1", true, "line 1"},
    {highest, true, "line " + highest},
    {"0", false, "line 1"},
    {"-1", false, "line 1"},
    {"-2147483648", false, "line 1"},
    {"-99999999999", false, "line 1"},
    {std::to_string(ConfigMaxLineMarker + 1), false, "line 1"},
    {"2147483647", false, "line 1"},
    {"99999999999", false, "line 1"},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.number);
    RecordingFrame frame;
    ParamFile file;
    EXPECT_EQ(ParamFileSyntaxError, ParseConfigText(file, "#line " + c.number + " \"inc.h\"\nclass Z: Nope {};\n"));
    std::vector<std::string> texts = frame.Texts();
    ASSERT_FALSE(texts.empty());
    // Accepted markers move the position, so the first report is the base-class error in inc.h at
    // the marked line.
    if (c.accepted)
    {
      EXPECT_EQ("File inc.h, " + c.position + ": .Z: Undefined base class 'Nope'", texts[0]);
      continue;
    }
    // Refused markers are reported instead, with the permitted range 1 to ConfigMaxLineMarker
    // spelled out.
    EXPECT_EQ("File test.cpp, " + c.position + ": Config: #line " + c.number + ": the line number must be within 1 and " +
      highest, texts[0]);
  }
}

TEST(ParamFileParserTest, LinesPastTheHighestMarkerStayCountable)
{
  RecordingFrame frame;
  ParamFile file;
  // The marker sets ConfigMaxLineMarker for the next line and 40 newlines follow, so class Z is at
  // ConfigMaxLineMarker + 40; that count must still be reported correctly.
  std::string text = "#line " + std::to_string(ConfigMaxLineMarker) + " \"inc.h\"\n" + std::string(40, '\n') + "class Z: Nope {};\n";
  EXPECT_EQ(ParamFileSyntaxError, ParseConfigText(file, text));
  EXPECT_EQ(1, CountTexts(frame, "File inc.h, line " + std::to_string(ConfigMaxLineMarker + 40) + ": .Z: Undefined base class"));
}

TEST(ParamFileParserTest, LineMarkerInsideAnArrayItem)
{
  // An include between an item and its separator: the marker is handled, the item ends.
  RecordingFrame frame;
  ParamFile file;
  const char *text = "a[] = {5\n"
                     "#line 10 \"b.h\"\n"
                     ", 6};\n"
                     "class Z: Nope {};\n";
  EXPECT_EQ(ParamFileSyntaxError, ParseConfigText(file, text));
  EXPECT_EQ(2, file.LookupEntry("a")->Size());
  std::vector<std::string> texts = frame.Texts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ("File b.h, line 11: .Z: Undefined base class 'Nope'", texts[0]);
}

TEST(ParamFileParserTest, FilesArePreprocessedWithIncludesNamedInMessages)
{
  WriteFileBytes("inc.h", "a = 1;\nb = FROM_MAIN;\n");
  WriteFileBytes("incBad.h", "a = 1;\nclass Q: Nope {};\n");
  // "FROM_MAIN" is defined in main.cpp and used in inc.h, so macros reach included files.
  // mainOk.cpp also checks that comments are removed before parsing.
  WriteFileBytes("main.cpp", "#define FROM_MAIN 7\nx = 1;\n#include \"inc.h\"\ny = 2;\nclass B: Missing {};\n");
  WriteFileBytes("mainOk.cpp", "#define FROM_MAIN 7\n// comment\n#include \"inc.h\"\n/* more */ y = 2;\n");
  WriteFileBytes("mainBad.cpp", "x = 1;\n#include \"incBad.h\"\n");
  {
    ParamFile file;
    // Parse answers with a bool, while ParseText below returns a ParamFileResult code.
    EXPECT_TRUE(file.Parse("mainOk.cpp"));
    EXPECT_EQ("a=1;\nb=7;\ny=2;\n", SavedText(file));
    EXPECT_STREQ("mainOk.cpp", file.GetName());
  }
  const struct
  {
    const char *file;
    const char *message;
  } cases[] = {
    {"main.cpp", "File main.cpp, line 5: .B: Undefined base class 'Missing'"},
    {"mainBad.cpp", "File incBad.h, line 2: .Q: Undefined base class 'Nope'"},
  };
  for (const auto &c : cases)
  {
    RecordingFrame frame;
    ParamFile file;
    EXPECT_EQ(ParamFileSyntaxError, file.ParseText(c.file)) << c.file;
    EXPECT_EQ(1, CountTexts(frame, c.message)) << c.file;
  }
}

TEST(ParamFileParserTest, MissingFilesAndIncludes)
{
  WriteFileBytes("badInclude.cpp", "#include \"nowhere.h\"\n");
  RecordingFrame frame;
  ParamFile file;
  // A missing top-level file is not an error for ParseText, but Parse reports it as a failure. A
  // missing #include target, by contrast, is a syntax error.
  EXPECT_EQ(ParamFileOK, file.ParseText("missing.cpp")); // nothing to read: the tree stays as it was
  EXPECT_FALSE(file.Parse("missing.cpp"));
  EXPECT_EQ(ParamFileSyntaxError, file.ParseText("badInclude.cpp"));
}

TEST(ParamFileParserTest, DoublingMacrosAreAPreprocessorError)
{
  // Files of under a KB whose expansion would take all memory or run for minutes.
  const struct
  {
    const char *file;
    std::string text;
    int error;
  } cases[] = {
    {"doublingArguments.cpp", "x = 1;\n" + DoublingArguments(30), PreprocOutputTooLarge},
    {"doublingMacros.cpp", "x = 1;\n" + DoublingMacros(39, "\"text\""), PreprocExpansionTooLong},
    {"pastingMacros.cpp", "x = 1;\n" + DoublingMacros(39, "", "##"), PreprocExpansionTooLong},
  };
  for (const auto &c : cases)
  {
    // Each source starts with "x = 1;", yet afterwards the tree must stay empty, so a preprocessor
    // failure discards the whole file rather than keeping a partial parse.
    WriteFileBytes(c.file, c.text);
    RecordingFrame frame;
    ParamFile file;
    EXPECT_FALSE(file.Parse(c.file)) << c.file;
    EXPECT_EQ(ParamFileSyntaxError, file.ParseText(c.file)) << c.file;
    std::string failure = "Preprocessor failed on file " + std::string(c.file) + " - error " + std::to_string(c.error);
    bool reported = false;
    // The failure text must begin the report, followed by the file name and the PreprocError code.
    for (const std::string &text : frame.Texts()) reported = reported || text.find(failure) == 0;
    EXPECT_TRUE(reported) << c.file << ": " << (frame.Texts().empty() ? "" : frame.Texts()[0]);
    EXPECT_EQ(0, file.GetEntryCount()) << c.file;
  }
}

TEST(ParamFileParserTest, LineLists)
{
  // The preprocessor drops leading blanks, so the blank line is empty and skipped; the line
  // marker it writes at the start is skipped too.
  WriteFileBytes("lines.txt", "first\n\n  second item  \n   \nlast");
  ParamFile file;
  EXPECT_EQ(ParamFileOK, file.ParseLineListFile("lines.txt"));
  // Leading and trailing blanks are trimmed ("  second item  " becomes "second item"). Numbering
  // counts kept lines only, so the third line of the file becomes Line2.
  EXPECT_EQ("Line1=\"first\";\nLine2=\"second item\";\nLine3=\"last\";\n", SavedText(file));
}

TEST(ParamFileParserTest, ParsesEntriesOfABank)
{
  ParamFile source;
  ASSERT_EQ(ParamFileOK, ParseConfigText(source, "class A { x = 1; };"));
  std::vector<unsigned char> binarized = SavedBytes(source);
  // One bank holds a text config whose include is resolved inside the bank, a binarized copy of
  // "class A", and a file with an undefined base.
  WriteFileBytes("configs.bnk", BankWriter()
                                  .Stored("config.cpp", "#include \"inc.h\"\nclass B: A { y = 2; };\n")
                                  .Stored("inc.h", "class A { x = 1; };\n")
                                  .Stored("config.bin", std::string(binarized.begin(), binarized.end()))
                                  .Stored("broken.cpp", "class C: Missing {};\n")
                                  .Build());
  QFBank bank;
  ASSERT_TRUE(bank.Open("configs"));

  ParamFile text;
  EXPECT_TRUE(text.ParseFromBank(bank, "config.cpp"));
  EXPECT_EQ("class A\n{\n\tx=1;\n};\nclass B: A\n{\n\ty=2;\n};\n", SavedText(text));
  ParamFile bin;
  // ParseFromBank accepts both the text and the binarized form and yields the same tree for "class
  // A".
  EXPECT_TRUE(bin.ParseFromBank(bank, "config.bin"));
  EXPECT_EQ("class A\n{\n\tx=1;\n};\n", SavedText(bin));

  RecordingFrame frame;
  ParamFile broken;
  EXPECT_FALSE(broken.ParseFromBank(bank, "broken.cpp"));
  EXPECT_EQ(1, CountTexts(frame, "File broken.cpp, line 1: .C: Undefined base class 'Missing'"));
  ParamFile missing;
  // A name absent from the bank yields ParamFileBankEntry rather than a syntax error.
  EXPECT_EQ(ParamFileBankEntry, missing.ParseBinFromBank(bank, "missing.cpp"));
}

TEST(ParamFileParserTest, ReparseMergesTheFileAgain)
{
  WriteFileBytes("reparse.cpp", "class A { x = 1; };\n");
  ParamFile file;
  ASSERT_TRUE(file.Parse("reparse.cpp"));
  // The reference taken before the re-parse sees the new values, so the re-parse merges into the
  // existing class objects rather than replacing them.
  ParamEntryRef a = file.LookupEntry("A"); // held across the re-parse
  WriteFileBytes("reparse.cpp", "class A { x = 2; y = 3; };\nz = 4;\n");
  EXPECT_EQ(ParamFileOK, file.ReparseAndUpdate());
  EXPECT_EQ(2, a->FindEntry("x")->GetInt());
  EXPECT_EQ(3, a->FindEntry("y")->GetInt());
  EXPECT_EQ(4, file.LookupEntry("z")->GetInt());
}

TEST(ParamFileParserTest, EnumDefinesVariables)
{
  struct Recorder : Evaluator
  {
    std::string defined;
    // Only "5" evaluates to 5, so B = 5 is distinguishable from the implicit values. Unnamed
    // values continue from the previous one: A = 0, B = 5, C = 5 + 1 = 6.
    float EvaluateNumber(const char *text) override { return std::string(text) == "5" ? 5.0f : 0.0f; }
    void DefineVariable(const char *name, float value, bool, bool) override
    {
      defined += std::string(name) + "=" + std::to_string(static_cast<int>(value)) + ";";
    }
  };
  struct Factory : EvaluatorFunctions
  {
    Recorder *made = nullptr;
    Evaluator *CreateEvaluator(void *, void *, bool) override { return made = new Recorder; }
  } factory;
  EvaluatorFunctions *previous = GEvaluatorFunctions;
  GEvaluatorFunctions = &factory;
  ParamFile file;
  EXPECT_EQ(ParamFileOK, ParseConfigText(file, "enum { A, B = 5, C };"));
  // The global factory is restored before any ASSERT can return early, so later tests get the
  // previous evaluator.
  GEvaluatorFunctions = previous;
  ASSERT_TRUE(factory.made);
  EXPECT_EQ("A=0;B=5;C=6;", factory.made->defined);
  // Enum constants become evaluator variables only; no entries are added to the tree.
  EXPECT_EQ(0, file.GetEntryCount());
}
} // namespace
