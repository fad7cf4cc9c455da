// Preproc over files in memory: one table of inputs, exact outputs and error codes.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "El/PreprocC/preprocC.hpp"
#include "tests/PreprocC/memoryPreprocessor.hpp"
#include "tests/support/collidingNames.hpp"
#include "tests/support/recordingFrame.hpp"

namespace
{
// One table row: the in-memory files, the file the run starts from, the exact bytes expected on
// the output, the expected error and whether line markers are on. The parameterized test runs each
// row once through a fresh MemoryPreprocessor and checks all of them together.
struct PreprocCase
{
  // Also the parameter name that gtest appends to the test's name, so each row's name must be
  // unique and made only of letters, digits and underscores.
  const char *name;
  MemoryPreprocessor::Files files; ///< path -> text; the run starts at `top`
  const char *top;
  std::string expected; ///< output bytes, also of a failed run
  int error;            ///< -1: success; else the run fails with this code
  bool markers;         ///< line markers on
};

// Not a Preproc error code. The test expects a successful run only for this value and maps it to
// PreprocOK when checking GetError. A row that gives PreprocOK itself as its error therefore
// expects a run that fails yet stores code PreprocOK, as EndInsideIfdef does.
const int Ok = -1;

// Cases marked "as C" give what `cpp -P` gives, up to blank lines (which it drops) and blanks.
// The others show where this preprocessor differs from C on purpose.
const PreprocCase Cases[] = {
  {"EmptyFile", {{"m", ""}}, "m", "", Ok, false},
  {"PlainTextCopied", {{"m", "a+b, (c)\n"}}, "m", "a+b, (c)\n", Ok, false},
  // as C
  {"ObjectMacro", {{"m", "#define A 1\nA\n"}}, "m", "\n1\n", Ok, false},
  {"ObjectMacroAfterTab", {{"m", "#define A\t1\n[A]\n"}}, "m", "\n[1]\n", Ok, false},
  {"EmptyMacro", {{"m", "#define E\na E b\n"}}, "m", "\na  b\n", Ok, false},
  {"FunctionMacro", {{"m", "#define F(a, b) [a|b]\nF((x,y),\"p,q\")\n"}}, "m", "\n[(x,y)|\"p,q\"]\n", Ok, false},
  {"NestedCalls", {{"m", "#define F(x) (x)\nF(F(1))\n"}}, "m", "\n((1))\n", Ok, false},
  {"EmptyParameterList", {{"m", "#define F() f\nF()\n"}}, "m", "\nf\n", Ok, false},
  {"SelfReferenceNotExpanded", {{"m", "#define A A+1\nA\n"}}, "m", "\nA+1\n", Ok, false},
  {"Stringize", {{"m", "#define S(x) #x\nS(1+2)\n"}}, "m", "\n\"1+2\"\n", Ok, false},
  {"Paste", {{"m", "#define CAT(a,b) a##b\nCAT(x,y)\n"}}, "m", "\nxy\n", Ok, false},
  {"RedefinedWithoutParameters", {{"m", "#define F(x) x\n#define F 7\nF\n"}}, "m", "\n\n7\n", Ok, false},
  {"ParameterHidesMacro", {{"m", "#define x 7\n#define F(x) x\nF(1) x\n"}}, "m", "\n\n1 7\n", Ok, false},
  {"StringsUntouched", {{"m", "#define A 1\n\"A // /* A\"\n"}}, "m", "\n\"A // /* A\"\n", Ok, false},
  {"Undef", {{"m", "#define A 1\n#undef A\nA\n"}}, "m", "\n\nA\n", Ok, false},
  {"IfdefTaken", {{"m", "#define X\n#ifdef X\na\n#else\nb\n#endif\nc\n"}}, "m", "\n\na\n\nc\n", Ok, false},
  {"IfndefTaken", {{"m", "#ifndef X\nyes\n#endif\n"}}, "m", "\nyes\n\n", Ok, false},
  {"FileMacro", {{"t.h", "__FILE__\n"}}, "t.h", "\"t.h\"\n", Ok, false},
  {"IncludeQuoted", {{"m", "a\n#include \"i.h\"\nb\n"}, {"i.h", "x\n"}}, "m", "a\nx\n\nb\n", Ok, false},
  {"IncludeAngled", {{"m", "#include <i.h>\n"}, {"i.h", "x\n"}}, "m", "x\n\n", Ok, false},
  {"IncludeSeesMacros", {{"m", "#define V 5\n#include \"i.h\"\n"}, {"i.h", "V\n"}}, "m", "\n5\n\n", Ok, false},

  // Comments leave only their line ends; lines lose leading blanks; CRs go.
  {"BlockCommentLeavesNoSpace", {{"m", "a/* x */b\n"}}, "m", "ab\n", Ok, false},
  {"LineComment", {{"m", "a// c \\\nb\n"}}, "m", "a\nb\n", Ok, false},
  {"BlockCommentKeepsLineEnds", {{"m", "a/*\n\n*/b\n"}}, "m", "a\n\nb\n", Ok, false},
  {"LeadingBlanksRemoved", {{"m", "  x\n\t y z\n"}}, "m", "x\ny z\n", Ok, false},
  {"CarriageReturnsDropped", {{"m", "a\r\nb\rc\r\n"}}, "m", "a\nbc\n", Ok, false},
  // Joined lines come back as empty lines; __LINE__ counts line ends read before it.
  {"JoinedDefineKeepsLineCount", {{"m", "#define A 1\\\n2\\\n3\nx\n__LINE__ A\n"}}, "m", "\n\n\nx\n4 123\n", Ok, false},
  {"LineCountsFromZero", {{"m", "__LINE__ __LINE__\n__LINE__\n"}}, "m", "0 0\n1\n", Ok, false},
  {"LineAfterBlockComment", {{"m", "/*\n*/__LINE__\n"}}, "m", "\n1\n", Ok, false},
  {"JoinedIdentifier", {{"m", "ab\\\ncd\ne\n"}}, "m", "abcd\n\ne\n", Ok, false},
  // Arguments are expanded before they are bound, and outer arguments are seen by inner macros.
  {"StringizeSeesExpandedArgument", {{"m", "#define A 1\n#define S(x) #x\nS(A)\n"}}, "m", "\n\n\"1\"\n", Ok, false},
  {"OuterArgumentVisible", {{"m", "#define INNER x+1\n#define OUTER(x) INNER\nOUTER(5)\n"}}, "m", "\n\n5+1\n", Ok, false},
  {"BlanksAroundPasteStay", {{"m", "#define CAT(a,b) a ## b\nCAT(x,y)\n"}}, "m", "\nx  y\n", Ok, false},
  {"ArgumentBlanksKept", {{"m", "#define F(a) [a]\nF( x )\n"}}, "m", "\n[ x ]\n", Ok, false},
  {"CommentInsideArgumentKept", {{"m", "#define F(a) [a]\nF(1/*c*/)\n"}}, "m", "\n[1/*c*/]\n", Ok, false},
  {"EmptyArguments", {{"m", "#define F(a,b,c) [a|b|c]\nF(,,)\nF(,x,)\n"}}, "m", "\n[||]\n[|x|]\n", Ok, false},
  {"EmptyArgumentsPassedOn", {{"m", "#define F(a,b) [a|b]\n#define G(x,y) F(y,x)\nG(,1)\n"}}, "m", "\n\n[1|]\n", Ok,
   false},
  {"NameGivenTwiceTakesTheLaterArgument", {{"m", "#define D(a,a) a\nD(1,2)\n"}}, "m", "\n2\n", Ok, false},
  // Arguments longer than their first buffer, one of them grown by a call inside it.
  {"LongArguments",
   {{"m", "#define T(x) x x\n#define F(a,b,c) [c|b|a]\nF(" + std::string(200, 'a') + ",T(" + std::string(200, 'b') +
            "),c)\n"}},
   "m", "\n\n[c|" + std::string(200, 'b') + " " + std::string(200, 'b') + "|" + std::string(200, 'a') + "]\n", Ok, false},
  // Define bodies: comments dropped, a line comment ends the body, trailing blanks stay.
  {"CommentInDefineBody", {{"m", "#define A 1/* c */+2\nA\n"}}, "m", "\n1+2\n", Ok, false},
  {"LineCommentEndsDefineBody", {{"m", "#define A 1 // one\nA.\n"}}, "m", "\n1 .\n", Ok, false},
  // Keywords are keywords everywhere and are never expanded.
  {"KeywordsNotExpanded", {{"m", "#define A 1\ninclude A else\n"}}, "m", "\ninclude 1 else\n", Ok, false},
  {"KeywordAsMacroName", {{"m", "#define else 1\nelse\n"}}, "m", "\nelse\n", Ok, false},
  // Directives only at a line start, directly after '#'.
  {"DirectiveAfterCommentIsText", {{"m", "/**/#define A 1\nA\n"}}, "m", "#define A 1\nA\n", Ok, false},
  {"HashInsideLineIsText", {{"m", "x #define A 1\n"}}, "m", "x #define A 1\n", Ok, false},
  // Skipped blocks write nothing and count no nested conditionals.
  {"IfdefNotTaken", {{"m", "#ifdef X\na\n#else\nb\n#endif\nc\n"}}, "m", "\nb\n\nc\n", Ok, false},
  {"NestedIfdefInSkippedBlock", {{"m", "#ifdef X\n#ifdef Y\na\n#endif\nb\n"}}, "m", "\nb\n", Ok, false},
  {"DirectivesIgnoredWhenSkipped", {{"m", "#ifdef X\n#define A 1\n#include \"none\"\n#endif\nA\n"}}, "m", "\nA\n", Ok, false},

  // Failures.
  {"EndInsideIfdef", {{"m", "#define X\n#ifdef X\na\n"}}, "m", "\n\na\n", PreprocOK, false},
  {"IfDirective", {{"m", "#if 1\n"}}, "m", "", PreprocUnknownDirective, false},
  {"IfDirectiveInSkippedBlock", {{"m", "#ifdef X\n#if 1\n#endif\n"}}, "m", "", PreprocUnknownDirective, false},
  {"BlankAfterHash", {{"m", "# define A 1\n"}}, "m", "", PreprocUnknownDirective, false},
  {"EmptyDirective", {{"m", "#\n"}}, "m", "", PreprocUnknownDirective, false},
  {"ElseOutsideBlock", {{"m", "a\n#else\n"}}, "m", "a\n", PreprocBlockEnd, false},
  {"EndifOutsideBlock", {{"m", "#endif\n"}}, "m", "", PreprocBlockEnd, false},
  {"SecondElse", {{"m", "#ifdef X\n#else\n#else\n#endif\n"}}, "m", "\n", PreprocSecondElse, false},
  {"IfdefWithoutName", {{"m", "#ifdef\nX\n#endif\n"}}, "m", "", PreprocIdentifierExpected, false},
  {"UndefNumber", {{"m", "#undef 1\n"}}, "m", "", PreprocIdentifierExpected, false},
  {"IncludeWithoutQuote", {{"m", "#include i.h\n"}}, "m", "", PreprocIncludeName, false},
  {"IncludeMissing", {{"m", "#include \"none.h\"\n"}}, "m", "", PreprocCannotOpen, false},
  {"TopFileMissing", {{"m", ""}}, "other", "", PreprocCannotOpen, false},
  {"IncludesItself", {{"m", "#include \"m\"\n"}}, "m", "", PreprocCannotOpen, false},
  {"ParameterListNotClosed", {{"m", "#define F(a,1) a\n"}}, "m", "", PreprocParameterList, false},
  {"TooManyArguments", {{"m", "#define F(a,b) a\nF(1,2,3)\n"}}, "m", "\n\n", PreprocTooManyArguments, false},
  {"TooFewArguments", {{"m", "#define F(a,b) a\nF(1)\n"}}, "m", "\n\n", PreprocTooFewArguments, false},
  {"EmptyArgumentList", {{"m", "#define F(a,b) a\nF()\n"}}, "m", "\n\n", PreprocTooFewArguments, false},
  {"NameWithoutParentheses", {{"m", "#define F(a) a\nF\n"}}, "m", "\n\n", PreprocTooFewArguments, false},
  {"BlankBeforeParenthesis", {{"m", "#define F(a) a\nF (1)\n"}}, "m", "\n ", PreprocTooFewArguments, false},
  {"CallWithoutArgumentsInBody", {{"m", "#define F(x) x\n#define G F\nG(1)\n"}}, "m", "\n\n", PreprocTooFewArguments, false},
  {"EndInsideArguments", {{"m", "#define F(a) a\nF(1,\n"}}, "m", "\n", PreprocEndInArguments, false},

  // Line markers: the top file is opened like an include; after an include the marker names
  // the directive's line, whose rest follows it.
  {"MarkersAroundInclude", {{"A", "one\ntwo\n#include \"B\"\nfour\n"}, {"B", "bee\n"}}, "A",
   "#line 1 \"A\"\none\ntwo\n#line 1 \"B\"\nbee\n#line 3 \"A\"\n\nfour\n", Ok, true},
  {"MarkersResolvedPaths",
   {{"dir\\main.txt", "#include \"sub\\inc.h\"\n"}, {"dir\\sub\\inc.h", "#include \"leaf.h\"\n"}, {"dir\\sub\\leaf.h", "L\n"}},
   "dir\\main.txt",
   "#line 1 \"dir\\main.txt\"\n#line 1 \"dir\\sub\\inc.h\"\n#line 1 \"dir\\sub\\leaf.h\"\nL\n"
   "#line 1 \"dir\\sub\\inc.h\"\n\n#line 1 \"dir\\main.txt\"\n\n",
   Ok, true},
  {"SlashFolder", {{"d/m", "#include \"i\"\n"}, {"d/i", "I\n"}}, "d/m", "#line 1 \"d/m\"\n#line 1 \"d/i\"\nI\n#line 1 \"d/m\"\n\n", Ok, true},
  {"LeadingSlashFromCurrentFolder", {{"d\\m", "#include \"/top.h\"\n"}, {"top.h", "T\n"}}, "d\\m",
   "#line 1 \"d\\m\"\n#line 1 \"top.h\"\nT\n#line 1 \"d\\m\"\n\n", Ok, true},
  {"LeadingBackslashFromCurrentFolder", {{"d\\m", "#include \"\\top.h\"\n"}, {"top.h", "T\n"}}, "d\\m",
   "#line 1 \"d\\m\"\n#line 1 \"top.h\"\nT\n#line 1 \"d\\m\"\n\n", Ok, true},
  {"NetworkPathUnchanged", {{"d\\m", "#include \"\\\\srv\\x.h\"\n"}, {"\\\\srv\\x.h", "X\n"}}, "d\\m",
   "#line 1 \"d\\m\"\n#line 1 \"\\\\srv\\x.h\"\nX\n#line 1 \"d\\m\"\n\n", Ok, true},
  {"TopFileNameTakenAsGiven", {{"/d/m", "#include \"/t\"\n"}, {"t", "T\n"}}, "/d/m",
   "#line 1 \"/d/m\"\n#line 1 \"t\"\nT\n#line 1 \"/d/m\"\n\n", Ok, true},
  {"ByteOrderMarkSkipped", {{"m", "\xEF\xBB\xBFm\n#include \"b\"\n"}, {"b", "\xEF\xBB\xBF" "b\n"}}, "m",
   "#line 1 \"m\"\nm\n#line 1 \"b\"\nb\n#line 2 \"m\"\n\n", Ok, true},
  {"Utf16FileReadAsUtf8", {{"m", "#include \"w\"\n"}, {"w", std::string("\xFF\xFE" "a\0\n\0\xE9\0", 8)}}, "m",
   "#line 1 \"m\"\n#line 1 \"w\"\na\n\xC3\xA9#line 1 \"m\"\n\n", Ok, true},
  {"MarkersSeeLinesOfSkippedBlocks", {{"m", "#ifdef X\n\n#endif\n#include \"b\"\n"}, {"b", ""}}, "m",
   "#line 1 \"m\"\n\n#line 1 \"b\"\n#line 4 \"m\"\n\n", Ok, true},
  {"MarkersWhenIncludeMissing", {{"m", "a\n#include \"none\"\n"}}, "m", "#line 1 \"m\"\na\n", PreprocCannotOpen, true},
};

// Empty fixture. TestWithParam supplies GetParam, which hands each test instance one PreprocCase
// from the Cases table.
class PreprocCaseTest : public testing::TestWithParam<PreprocCase>
{
};

// Four checks per row: the exact output bytes, the success flag, the stored error code, and that
// no include is left open. A failing row is therefore checked as strictly as a working one.
TEST_P(PreprocCaseTest, GivesExactOutputAndError)
{
  // Refers into the static Cases array, so it stays valid for the whole test.
  const PreprocCase &c = GetParam();
  // Kept alive over the whole run so that the warnings and errors raised by failing rows are
  // recorded by it. Their text is not inspected here; the tests further down check it.
  RecordingFrame frame;
  PreprocessorOptions options;
  options.lineMarkers = c.markers;
  // The preprocessor gets the address of the local options. They live until the end of the test,
  // which is longer than the run.
  MemoryPreprocessor preprocessor(c.files, &options);
  // Run sets it from the result of Process, so this starting value never reaches the checks.
  bool ok = false;
  // Run returns every byte written up to the stop, so failing rows also pin their partial output.
  // For example, ElseOutsideBlock gives "a\n" before failing at its #else.
  std::string output = preprocessor.Run(c.top, ok);
  EXPECT_EQ(output, c.expected);
  // A row whose error is Ok must succeed. Any other value, PreprocOK included, demands a failed
  // run.
  EXPECT_EQ(ok, c.error == Ok);
  // A run that works must leave the code at PreprocOK, and one that fails must store exactly the
  // row's code.
  EXPECT_EQ(preprocessor.GetError(), c.error == Ok ? PreprocOK : c.error);
  // Checked even after failures, so every stop path must close the files it opened, including
  // files nested in includes.
  EXPECT_EQ(preprocessor.GetIncludes().Size(), 0) << "every file is closed again";
}

// Each row becomes its own test, named Table/PreprocCaseTest.GivesExactOutputAndError/<row name>,
// so a failure points to the row by its name.
INSTANTIATE_TEST_SUITE_P(Table, PreprocCaseTest, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<PreprocCase> &info) { return std::string(info.param.name); });

/// Runs `files` from "m" without markers; the output, with `ok` set.
std::string RunFiles(const MemoryPreprocessor::Files &files, bool &ok, const PreprocessorOptions *options = nullptr)
{
  MemoryPreprocessor preprocessor(files, options);
  // The start file is always "m", so every caller must name its top file "m".
  return preprocessor.Run("m", ok);
}

// Only the first 127 characters of a name form one identifier. The rest of a longer name is read
// as a separate one.
TEST(PreprocTest, LongIdentifierIsCutAfter127Chars)
{
  // `first` exactly fills the 127-character limit, and `rest` makes the use 200 characters long.
  std::string first(127, 'a'), rest(73, 'a');
  bool ok = false;
  // The define names the 127-character identifier X. The next line uses all 200 characters as one
  // word.
  std::string output = RunFiles({{"m", "#define " + first + " X\n" + first + rest + "\n"}}, ok);
  EXPECT_TRUE(ok);
  // Trace: the first 127 'a's match the macro and become X. The 73 'a's left over form an
  // identifier with no macro and are copied as text, giving "\n", then X, then 73 'a's.
  EXPECT_EQ(output, "\nX" + rest + "\n");
}

// Lookup must compare whole names and not only hash values. Thousands of defined names all land on
// one hash, and each must still reach its own body.
TEST(PreprocTest, MacrosOfOneUnkeyedHashAreEachExpanded)
{
  // Names that share one h * 33 hash; the last use line calls all of them, undefined ones stay.
  std::vector<std::string> names = CollidingNames(4096, "M");
  // `expected` gets "1 " per name, matching the space that `uses` puts after each name, so every
  // name on the use line must come out as 1.
  std::string uses, expected;
  for (const std::string &name : names)
  {
    uses += name + " ";
    expected += "1 ";
  }
  bool ok = false;
  // The undefined Mar follows the names on the use line. Then one name (index 7, so at least eight
  // names are needed) is undefined, and the last line uses it again; it must come out as plain
  // text.
  std::string output = RunFiles({{"m", DefinesText(names) + uses + "Mar\n#undef " + names[7] + "\n" + names[7] + "\n"}}, ok);
  EXPECT_TRUE(ok);
  // Only the end of the output is compared: the expanded use line with Mar left as it is, the
  // empty line left by the #undef, and the undefined name copied unchanged.
  const std::string tail = "1 1\n" + expected + "Mar\n\n" + names[7] + "\n";
  // Without this guard, a short output would make substr start past the end, and
  // std::string::substr would throw std::out_of_range instead of failing the check.
  ASSERT_GE(output.size(), tail.size());
  EXPECT_EQ(tail, output.substr(output.size() - tail.size()));
}

TEST(PreprocTest, PredefinedMacros)
{
  // Four entries come before the terminator: EMPTY with a null value, V given twice, and F. The
  // entry with a null name ends the list, and its value has no effect on the output.
  const PreprocessorDefine defines[] = {{"EMPTY", nullptr}, {"V", "1"}, {"V", "2"}, {"F", "f"}, {nullptr, "ignored"}};
  PreprocessorOptions options;
  // The options keep a pointer to the local array, which outlives the run.
  options.defines = defines;
  bool ok = false;
  // RunFiles passes the options on, so predefined macros work in both text and #ifdef.
  std::string output = RunFiles({{"m", "[EMPTY] V\n#ifdef F\nF\n#endif\n"}}, ok, &options);
  EXPECT_TRUE(ok);
  // Trace: "[EMPTY] V" gives "[] 2". The #ifdef line is taken because F is predefined and leaves
  // an empty line. "F" gives "f", and #endif leaves the last empty line.
  EXPECT_EQ(output, "[] 2\n\nf\n\n") << "a null value is empty, a later define replaces an earlier one";
}

// Bounds the number of files open at once by Preproc::MaxIncludeDepth: depth files work, one more
// fails at the directive that would open it.
TEST(PreprocTest, IncludeDepthIsBounded)
{
  // A chain of files each including the next: as many as MaxIncludeDepth open at once work.
  MemoryPreprocessor::Files files;
  // The expected texts below show that this is 32: the failing file is f32, and the message says
  // more than 32 files are nested.
  const int depth = Preproc::MaxIncludeDepth;
  // Builds f0 to f<depth>, each including the next. The assignment after the loop cuts the chain
  // short for the first run.
  for (int i = 0; i < depth + 1; ++i)
    files["f" + std::to_string(i)] = "#include \"f" + std::to_string(i + 1) + "\"\n";
  // f0 through f31 are now exactly depth files open at once, and the deepest one only writes
  // "end".
  files["f" + std::to_string(depth - 1)] = "end\n";
  {
    // Scoped, so this preprocessor is gone before the recording frame and the second run begin.
    MemoryPreprocessor preprocessor(files, nullptr);
    bool ok = false;
    preprocessor.Run("f0", ok);
    EXPECT_TRUE(ok);
  }
  // Now f31 includes f32, so depth + 1 files would be open, and the run must stop at that
  // directive.
  files["f" + std::to_string(depth - 1)] = "#include \"f" + std::to_string(depth) + "\"\n";
  files["f" + std::to_string(depth)] = "end\n";
  // Created after the first run, so it records only the second, failing run's reports.
  RecordingFrame frame;
  MemoryPreprocessor preprocessor(files, nullptr);
  // Starts true so that the check below shows Run cleared it.
  bool ok = true;
  preprocessor.Run("f0", ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(preprocessor.GetError(), PreprocCannotOpen);
  // Exactly one report. f32 exists, so no "not found" warning comes before the error, unlike a
  // missing include.
  ASSERT_EQ(frame.Entries().size(), 1u);
  EXPECT_EQ(frame.Entries()[0].operation, "LogError");
  // The message names the file that was refused and the limit, not the includer.
  EXPECT_EQ(frame.Entries()[0].text, "Cannot include file f32: more than 32 files nested");
  RString file;
  int line = 0;
  // The failure position is the includer and its directive line, not the file that could not be
  // opened.
  ASSERT_TRUE(preprocessor.GetFailurePosition(file, line));
  EXPECT_STREQ(file, "f31");
  // Failure lines count the first line as 1, unlike __LINE__ in the table, which counts from 0.
  EXPECT_EQ(line, 1);
}

// A missing include gives two reports: a warning with the path resolved against the includer's
// folder, then a logged error with the name as written in the directive.
TEST(PreprocTest, MissingIncludeIsReported)
{
  RecordingFrame frame;
  // The top file sits in folder d, so the quoted x.h is looked up as d\x.h. The directive is on
  // the third line.
  MemoryPreprocessor preprocessor({{"d\\m", "a\n\n#include \"x.h\"\n"}}, nullptr);
  bool ok = true;
  preprocessor.Run("d\\m", ok);
  EXPECT_FALSE(ok);
  std::vector<RecordingFrame::Entry> entries = frame.Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].operation, "ReportWarning");
  // The warning shows the name after resolution against d.
  EXPECT_EQ(entries[0].text, "Include file d\\x.h not found.");
  EXPECT_EQ(entries[1].operation, "LogError");
  // The error shows the name just as it stands in the directive.
  EXPECT_EQ(entries[1].text, "Cannot include file x.h");
  RString file;
  int line = 0;
  ASSERT_TRUE(preprocessor.GetFailurePosition(file, line)) << "the includer and the directive's line are kept";
  EXPECT_STREQ(file, "d\\m");
  // The third line of d\m, counted from 1, holds the directive.
  EXPECT_EQ(line, 3);
}

// A failure inside an included file keeps the position within that file.
TEST(PreprocTest, FailureInIncludedFileKeepsItsPosition)
{
  // #bad is on the third line of i, which m includes from its first line.
  MemoryPreprocessor preprocessor({{"m", "#include \"i\"\n"}, {"i", "a\nb\n#bad\n"}}, nullptr);
  bool ok = true;
  preprocessor.Run("m", ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(preprocessor.GetError(), PreprocUnknownDirective);
  RString file;
  int line = 0;
  ASSERT_TRUE(preprocessor.GetFailurePosition(file, line));
  EXPECT_STREQ(file, "i");
  EXPECT_EQ(line, 3);
}
} // namespace
