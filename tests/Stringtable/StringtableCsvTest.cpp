// The comma-separated stringtable: field reading, rows and columns, and files written by a real CSV writer.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "El/Stringtable/stringtable.hpp"
#include "El/Stringtable/stringtableLoad.hpp"
#include "tests/Stringtable/stringtableTestSupport.hpp"
#include "tests/support/recordingFrame.hpp"

namespace
{
// One parameter row for ReadCsvField alone, with no header or rows involved.
struct FieldCase
{
  const char *name;
  std::string bytes;
  std::vector<std::string> fields; ///< what successive reads give
  std::string rest;                ///< what is left to read after them
};

// At a line end or at the end of the data, each read returns an empty field and consumes nothing,
// so Plain reads a, b and then two empty fields with "\n" still left. Leading spaces, tabs and
// vertical tabs are skipped and trailing ones are kept. Anything between a closing quote and the
// comma is dropped. A quote inside an unquoted field stays literal, and an unclosed quote takes
// the rest of the data.
const FieldCase FieldCases[] = {
  {"Plain", "a,b\n", {"a", "b", "", ""}, "\n"},
  {"LeadingBlanksSkippedTrailingKept", "  a  ,\t\vb ", {"a  ", "b "}, ""},
  {"DoubledQuotesAndComma", "\"x \"\"y\"\", z\",w", {"x \"y\", z", "w"}, ""},
  {"AfterClosingQuoteDropped", "\"ab\" cd,e", {"ab", "e"}, ""},
  {"QuotedSpansLines", "\"a\r\nb\nc\",d\r\n", {"a\r\nb\nc", "d", ""}, "\r\n"},
  {"QuotedThenLineEnd", "\"a\"  \rb", {"a", ""}, "\rb"},
  {"LineEndNotConsumed", "\r\nx", {"", ""}, "\r\nx"},
  {"BlanksBeforeLineEnd", "   \nx", {""}, "\nx"},
  {"EmptyFields", ",,\"\",x", {"", "", "", "x"}, ""},
  {"EndOfData", "", {"", ""}, ""},
  {"UnclosedQuote", "\"abc,\n", {"abc,\n"}, ""},
  {"QuoteInsideUnquotedField", "a\"b\",c", {"a\"b\"", "c"}, ""},
};

class CsvFieldTest : public testing::TestWithParam<FieldCase>
{
};

TEST_P(CsvFieldTest, ReadsFieldsAndLeavesLineEnds)
{
  const FieldCase &c = GetParam();
  QIStrStream in(c.bytes.data(), static_cast<int>(c.bytes.size()));
  // The expected fields are read in order; then the stream is drained to see exactly what those
  // reads left unconsumed.
  for (const std::string &expected : c.fields) EXPECT_EQ(std::string(ReadCsvField(in).Data()), expected);
  std::string rest;
  // Get returns a negative value at the end of the data.
  for (int ch = in.Get(); ch >= 0; ch = in.Get()) rest += static_cast<char>(ch);
  EXPECT_EQ(rest, c.rest);
}

INSTANTIATE_TEST_SUITE_P(Table, CsvFieldTest, testing::ValuesIn(FieldCases),
                         [](const testing::TestParamInfo<FieldCase> &info) { return std::string(info.param.name); });

// Fields keep 4095 characters whether quoted or not. The 905 extra characters are skipped rather
// than left behind, since the next read starts at y.
TEST(StringtableCsvTest, FieldKeepsAtMost4095Chars)
{
  std::string bytes = std::string(5000, 'x') + ",y";
  QIStrStream in(bytes.data(), static_cast<int>(bytes.size()));
  EXPECT_EQ(std::string(ReadCsvField(in).Data()), std::string(4095, 'x'));
  EXPECT_STREQ(ReadCsvField(in), "y");
  std::string quoted = "\"" + std::string(5000, 'q') + "\"\nz";
  QIStrStream in2(quoted.data(), static_cast<int>(quoted.size()));
  EXPECT_EQ(std::string(ReadCsvField(in2).Data()), std::string(4095, 'q'));
}

struct RowsCase
{
  const char *name;
  std::string text;     ///< the table's text (as the preprocessor hands it on)
  const char *language; ///< GCurrentLanguage
  std::string dump;     ///< Dump of the table
  std::vector<std::string> logs; ///< texts reported through the frame
};

// The header row starts with LANGUAGE in any case and lists language columns up to its first empty
// field. Rows before it are skipped, even a quoted cell spanning lines. Without a header nothing
// loads. An unknown language falls back to the first language column with a report; in
// HeaderEndsAtEmptyField, Czech comes after the empty field, so it counts as unknown and English
// is used.
const RowsCase RowsCases[] = {
  {"ColumnOfCurrentLanguage", "LANGUAGE,English,Czech\nHELLO,Hello,Ahoj\n", "Czech", "HELLO=Ahoj\n", {}},
  {"LanguageIgnoresCase", "language,ENGLISH,CZECH\nHELLO,Hello,Ahoj", "czech", "HELLO=Ahoj\n", {}},
  {"UnknownLanguageTakesFirstColumn", "LANGUAGE,English,Czech\nHELLO,Hello,Ahoj\n", "Polish", "HELLO=Hello\n",
   {"Unsupported language Polish in stringtable"}},
  {"HeaderEndsAtEmptyField", "LANGUAGE,English,,Czech\nHELLO,Hello,x,Ahoj\n", "Czech", "HELLO=Hello\n",
   {"Unsupported language Czech in stringtable"}},
  {"RowsBeforeHeaderIgnored", "TITLE,x\n\"MULTI\nLINE\",y\nLANGUAGE,English\nA,a\n", "English", "A=a\n", {}},
  {"NoHeaderLoadsNothing", "HELLO,Hello\n", "English", "", {}},
  {"CommentAndEmptyKeysIgnored", "LANGUAGE,English\nComment,c\n,e\n  ,f\nA,a\n", "English", "A=a\n", {}},
  {"RowWithOnlyKey", "LANGUAGE,English,Czech\nK\nL,l\n", "Czech", "K=\nL=\n", {}},
  {"KeysIgnoreCaseFirstKept", "LANGUAGE,English\nHELLO,first\nhello,second\n", "English", "HELLO=first\n",
   {"Item hello listed twice"}},
  {"AnyLineEnd", "LANGUAGE,English\r\nA,a\rB,b\nC,c", "English", "A=a\nB=b\nC=c\n", {}},
  // Quoted cells with line ends in other columns do not split their row.
  {"LineBreaksInSkippedColumns", "LANGUAGE,English,Czech,German\nA,\"1\n2\",\"3\n4\",\"5\n6\"\nB,b,\"c\nd\",e\n",
   "Czech", "A=3\n4\nB=c\nd\n", {}},
  {"LineBreaksAfterChosenColumn", "LANGUAGE,English,Czech\nA,a,\"x\nB,y\"\nB,b,z\n", "English", "A=a\nB=b\n", {}},
};

class CsvRowsTest : public StringtableGlobalsTest, public testing::WithParamInterface<RowsCase>
{
};

// Rows keyed Comment or with a blank key are skipped, and a row short of the chosen column gives
// an empty text. In LineBreaksAfterChosenColumn the quoted cell swallows "B,y", so B comes from
// the later row.
TEST_P(CsvRowsTest, LoadsTheColumnOfTheCurrentLanguage)
{
  const RowsCase &c = GetParam();
  GCurrentLanguage = c.language;
  RecordingFrame frame;
  Stringtable table;
  QIStrStream in(c.text.data(), static_cast<int>(c.text.size()));
  // ParseCsv returns true in every case here, even when no header is found and nothing loads.
  EXPECT_TRUE(table.ParseCsv(in));
  EXPECT_EQ(Dump(table), c.dump);
  EXPECT_EQ(frame.Texts(), c.logs);
}

INSTANTIATE_TEST_SUITE_P(Table, CsvRowsTest, testing::ValuesIn(RowsCases),
                         [](const testing::TestParamInfo<RowsCase> &info) { return std::string(info.param.name); });

class StringtableCsvFileTest : public StringtableGlobalsTest
{
protected:
  /// Loads the fixture as table "global" in `language`; its dump.
  std::string LoadFixture(const char *name, const char *language)
  {
    GCurrentLanguage = language;
    // This goes through a file path rather than a stream. The table is fetched back from
    // GStringtableList by name, and a missing table yields a marker text in place of a dump.
    EXPECT_TRUE(LoadStringtable("global", CsvFixture(name).c_str(), 0.0f, true, nullptr));
    const Stringtable *table = GStringtableList.FindTable("global");
    return table ? Dump(*table) : std::string("(no table)");
  }
};

TEST_F(StringtableCsvFileTest, QuotesCommasAndLineBreaksFromCsvWriter)
{
  RecordingFrame frame;
  // The fixture keeps the trailing blank of TRAILING, the %0 of PERCENT and the quoted line break
  // of LINES as they were written.
  EXPECT_EQ(LoadFixture("languages.csv", "English"),
            "HELLO=Hello\n"
            "LAST=end\n"
            "LINES=First line\nSecond line\n"
            "ONLY_KEY=\n"
            "PERCENT=%0 is installed\n"
            "QUOTES=Say \"hi\", friend\n"
            "TRAILING=blank at the end \n");
  // The only report is the lower-case hello, which repeats HELLO because keys ignore case.
  EXPECT_EQ(frame.Texts(), std::vector<std::string>{"Item hello listed twice"});
}

TEST_F(StringtableCsvFileTest, OtherColumnsOfTheSameFile)
{
  EXPECT_EQ(LoadFixture("languages.csv", "Czech"),
            "HELLO=Ahoj\n"
            "LAST=konec\n"
            "LINES=Prvn\xC3\xAD \xC5\x99\xC3\xA1" "dek\nDruh\xC3\xBD \xC5\x99\xC3\xA1" "dek\n"
            "ONLY_KEY=\n"
            "PERCENT=%0 je nainstalov\xC3\xA1n\n"
            "QUOTES=\xC5\x98" "ekni \"ahoj\", p\xC5\x99\xC3\xADteli\n"
            "TRAILING=mezera na konci \n");
  // The list is emptied between loads so that each dump holds only one load; the lower-case german
  // shows that the language match ignores case.
  ClearStringtables();
  std::string german = LoadFixture("languages.csv", "german");
  EXPECT_NE(german.find("LINES=Erste Zeile\nZweite Zeile\n"), std::string::npos) << german;
  EXPECT_NE(german.find("QUOTES=Sag \"hallo\", Freund\n"), std::string::npos) << german;
}

TEST_F(StringtableCsvFileTest, QuotedFieldsKeepCommentMarksAndMarkIsSkipped)
{
  EXPECT_EQ(LoadFixture("quoted.csv", "Czech"),
            "SLASHES=ani /* tohle */\n"
            "URL=http://example.cz/\n");
  ClearStringtables();
  // The quoted comment marks and the comma inside the URL's quoted cell come through as text.
  EXPECT_EQ(LoadFixture("quoted.csv", "English"),
            "SLASHES=/* not a comment */ // nor this\n"
            "URL=http://example.com/a,b\n");
}

TEST_F(StringtableCsvFileTest, LongFieldIsCut)
{
  // AFTER still loads, so cutting LONG to 4095 characters does not disturb the rows around it.
  EXPECT_EQ(LoadFixture("long.csv", "English"), "AFTER=kept\nLONG=" + std::string(4095, 'x') + "\n");
}
} // namespace
