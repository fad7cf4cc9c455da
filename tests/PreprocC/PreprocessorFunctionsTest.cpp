// The preprocessing hooks over real files and bank entries: copying base, preprocessing hook, reports.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "El/PreprocC/filePreprocessor.hpp"
#include "El/PreprocC/preprocHooks.hpp"
#include "tests/support/bankBytes.hpp"
#include "tests/support/recordingFrame.hpp"
#include "tests/support/testFiles.hpp"

namespace
{
TEST(PreprocessorFunctionsTest, GlobalHookPreprocesses)
{
  // The global hook must be the preprocessing subclass, not the copying base class.
  EXPECT_NE(dynamic_cast<CPreprocessorFunctions *>(GPreprocessorFunctions), nullptr);
}

TEST(PreprocessorFunctionsTest, BaseHookCopiesUnchanged)
{
  // Holds a define, a CRLF, leading blanks, a comment and an unknown directive, all of which the
  // base class must pass through unchanged.
  const std::string text = "#define A 1\r\n  A /* c */\n#bogus\n";
  WriteFile("raw.txt", text);
  PreprocessorFunctions copying;
  RecordingFrame frame;
  QOStrStream out;
  // The base class returns true and writes the file's exact bytes.
  EXPECT_TRUE(copying.PreprocessFile(&out, "raw.txt", nullptr));
  EXPECT_EQ(Written(out), text);
  QOStrStream none;
  // A missing file gives false and writes nothing.
  EXPECT_FALSE(copying.PreprocessFile(&none, "missing.txt", nullptr));
  EXPECT_EQ(Written(none), "");

  // Builds a bank image in memory holding one entry with the same text, then opens it with
  // OpenMemoryBank.
  std::string bankBytes = BankBytes({{"raw.txt", text}});
  CountedRef<QFBank> bank = OpenMemoryBank(bankBytes);
  QOStrStream fromBank;
  // Bank entries are copied byte for byte the same way.
  EXPECT_TRUE(copying.PreprocessBankFile(&fromBank, bank, "raw.txt", nullptr));
  EXPECT_EQ(Written(fromBank), text);
  EXPECT_FALSE(copying.PreprocessBankFile(&none, bank, "missing.txt", nullptr));
  // The base class raises no report, not even for either of the two missing files.
  EXPECT_TRUE(frame.Texts().empty());
}

TEST(PreprocessorFunctionsTest, FilesWithIncludesAndMarkers)
{
  // Starts with a UTF-8 byte order mark and uses CRLF endings. The include is resolved against pp,
  // the folder of main.txt.
  WriteFile("pp/main.txt", "\xEF\xBB\xBF#define NAME value\r\n#include \"inc.txt\"\r\nafter NAME\r\n");
  WriteFile("pp/inc.txt", "first\n  NAME\n");
  // EXTRA is defined but never used. The entry with a null name ends the list.
  const PreprocessorDefine defines[] = {{"EXTRA", "x"}, {nullptr, nullptr}};
  PreprocessorOptions options;
  options.defines = defines;
  options.lineMarkers = true;
  QOStrStream out;
  EXPECT_TRUE(GPreprocessorFunctions->PreprocessFile(&out, "pp/main.txt", &options));
  EXPECT_EQ(Written(out), "#line 1 \"pp/main.txt\"\n"
                          "\n"
                          "#line 1 \"pp/inc.txt\"\n"
                          "first\n"
                          "value\n"
                          "#line 2 \"pp/main.txt\"\n"
                          "\n"
                          "after value\n");
  QOStrStream plain;
  // Run alone, inc.txt has no define for NAME, so NAME stays as text; its leading blanks are still
  // removed.
  EXPECT_TRUE(GPreprocessorFunctions->PreprocessFile(&plain, "pp/inc.txt", nullptr)) << "no options: no macros, no markers";
  EXPECT_EQ(Written(plain), "first\nNAME\n");
}

TEST(PreprocessorFunctionsTest, FailuresAreReported)
{
  // Non-null default options: no defines and no markers.
  PreprocessorOptions options;
  {
    RecordingFrame frame;
    QOStrStream out;
    // A missing top file gives three reports: the not-found warning, the logged error, and the
    // failure report, which carries the code (1) but no source position.
    EXPECT_FALSE(GPreprocessorFunctions->PreprocessFile(&out, "missing.txt", &options));
    std::vector<RecordingFrame::Entry> entries = frame.Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].operation, "ReportWarning");
    EXPECT_EQ(entries[0].text, "Include file missing.txt not found.");
    EXPECT_EQ(entries[1].operation, "LogError");
    EXPECT_EQ(entries[1].text, "Cannot include file missing.txt");
    EXPECT_EQ(entries[2].operation, "ReportFailure");
    EXPECT_EQ(entries[2].text, "Preprocessor failed on file missing.txt - error 1.");
  }
  // inner.txt holds an unknown directive on its third line.
  WriteFile("bad/main.txt", "ok\n#include \"inner.txt\"\n");
  WriteFile("bad/inner.txt", "a\nb\n#pragma once\n");
  RecordingFrame frame;
  QOStrStream out;
  EXPECT_FALSE(GPreprocessorFunctions->PreprocessFile(&out, "bad/main.txt", &options));
  std::vector<RecordingFrame::Entry> entries = frame.Entries();
  // Only the failure report appears, since an unknown directive raises no earlier warning or log
  // entry.
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].operation, "ReportFailure");
  // The report names the top file passed in, then the code, then the included file and line where
  // reading stopped.
  EXPECT_EQ(entries[0].text, "Preprocessor failed on file bad/main.txt - error 7 (source bad/inner.txt, line 3): "
                               "unknown directive #pragma.");
}

TEST(PreprocessorFunctionsTest, BankEntriesIncludeEntriesOfTheSameBank)
{
  // Two entries are named inc.txt, one in cfg and one at the bank's root. The include in
  // cfg\main.txt must take the one in its own folder.
  std::string bankBytes = BankBytes({{"cfg\\main.txt", "#include \"inc.txt\"\nMAIN\n"},
                                     {"cfg\\inc.txt", "#define MAIN from inc\n"},
                                     {"inc.txt", "not this one\n"}});
  CountedRef<QFBank> bank = OpenMemoryBank(bankBytes);
  PreprocessorOptions options;
  options.lineMarkers = true;
  QOStrStream out;
  EXPECT_TRUE(GPreprocessorFunctions->PreprocessBankFile(&out, bank, "cfg\\main.txt", &options));
  // Only the cfg entry's define is seen, so MAIN becomes "from inc" and the root entry's text
  // never appears.
  EXPECT_EQ(Written(out), "#line 1 \"cfg\\main.txt\"\n"
                          "#line 1 \"cfg\\inc.txt\"\n"
                          "\n"
                          "#line 1 \"cfg\\main.txt\"\n"
                          "\n"
                          "from inc\n");
  RecordingFrame frame;
  QOStrStream none;
  EXPECT_FALSE(GPreprocessorFunctions->PreprocessBankFile(&none, bank, "cfg\\none.txt", &options));
  // A missing bank entry is reported like a missing file, using the name as given.
  EXPECT_EQ(frame.Texts(), (std::vector<std::string>{"Include file cfg\\none.txt not found.",
                                                     "Cannot include file cfg\\none.txt",
                                                     "Preprocessor failed on file cfg\\none.txt - error 1."}));
}
} // namespace
