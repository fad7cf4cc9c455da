// Loading each format that fills a string map from a file, with ordinary names and with names
// that share one hash under h = h * 33 + byte (an unkeyed map puts them all in one bucket):
// configuration text and binarized (one class of 65,536 values), 65,536 #defines, stringtables
// of 65,536 keys as CSV and binarized, and the listing of a bank of 100,000 entries. The names
// of both kinds have one count and one length. After the runs a table gives each format's
// colliding time over its ordinary time, in processor time (what the load itself costs on a busy
// machine) and in real time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "El/ParamFile/paramFile.hpp"
#include "El/PreprocC/filePreprocessor.hpp"
#include "El/QStream/qFBank.hpp"
#include "El/QStream/qOStream.hpp"
#include "El/Stringtable/stringtableLoad.hpp"
#include "tests/Stringtable/stringtableBinBytes.hpp"
#include "tests/support/collidingNames.hpp"
#include "tools/bankwriter/bankWriter.hpp"

namespace
{
constexpr int Names = 65536;
constexpr int BankEntries = 100000;
const char *const Kinds[] = {"ordinary", "colliding"};

std::filesystem::path Folder()
{
  static const std::filesystem::path folder = [] {
    std::filesystem::path f = std::filesystem::temp_directory_path() / "CollidingNamesBench";
    std::filesystem::create_directories(f);
    return f;
  }();
  return folder;
}

std::string Write(const std::string &name, const std::string &bytes)
{
  std::string path = (Folder() / name).string();
  std::FILE *out = std::fopen(path.c_str(), "wb");
  if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) std::abort();
  std::fclose(out);
  return path;
}

std::vector<std::string> NamesOf(const std::string &kind, int count, const std::string &prefix)
{
  return kind == "colliding" ? CollidingNames(count, prefix) : OrdinaryNames(count, prefix);
}

// ---------------------------------------------------------------------------------------------
// The files, one per format and kind

std::string ConfigText(const std::string &kind)
{
  return Write("config-" + kind + ".cpp", ConfigValuesText(NamesOf(kind, Names, "v")));
}

std::string ConfigBin(const std::string &kind)
{
  ParamFile tree;
  std::string path = (Folder() / ("config-" + kind + ".bin")).string();
  if (tree.ParseText(ConfigText(kind).c_str()) != 0 || !tree.SaveBin(path.c_str())) std::abort();
  return path;
}

std::string Macros(const std::string &kind) { return Write("macros-" + kind + ".h", DefinesText(NamesOf(kind, Names, "M"))); }

std::string StringtableCsv(const std::string &kind)
{
  return Write("strings-" + kind + ".csv", StringtableCsvText(NamesOf(kind, Names, "STR_")));
}

/// The binarized table is found beside a CSV name that has no file of its own.
std::string StringtableBin(const std::string &kind)
{
  std::vector<std::string> keys = NamesOf(kind, Names, "STR_");
  Write("binarized-" + kind + ".bin",
        StringtableBinBytes::File({"English"}, keys, {std::vector<std::string>(keys.size(), "text")}));
  return (Folder() / ("binarized-" + kind + ".csv")).string();
}

std::string Bank(const std::string &kind)
{
  BankWriter writer;
  for (const std::string &name : NamesOf(kind, BankEntries, "data\\")) writer.Stored(name, "x");
  return Write("bank-" + kind + ".pbo", writer.Build());
}

// ---------------------------------------------------------------------------------------------
// The loads

void LoadConfig(benchmark::State &state, const std::string &path, bool binarized)
{
  for (auto _ : state)
  {
    auto tree = std::make_unique<ParamFile>();
    if ((binarized ? tree->ParseBin(path.c_str()) : tree->ParseText(path.c_str())) != 0) state.SkipWithError("not loaded");
    state.PauseTiming();
    tree.reset();
    state.ResumeTiming();
  }
}

void LoadMacros(benchmark::State &state, const std::string &path)
{
  for (auto _ : state)
  {
    QOStrStream out;
    FilePreprocessor preprocessor(nullptr);
    if (!preprocessor.Process(&out, path.c_str())) state.SkipWithError("preprocessor failed");
  }
}

void LoadStringtableFile(benchmark::State &state, const std::string &path)
{
  GCurrentLanguage = "English";
  for (auto _ : state)
  {
    if (!LoadStringtable("global", path.c_str(), 0.0f, true, nullptr)) state.SkipWithError("not loaded");
    state.PauseTiming();
    ClearStringtables();
    state.ResumeTiming();
  }
}

void ListBank(benchmark::State &state, const std::string &path)
{
  for (auto _ : state)
  {
    QFBank bank;
    AutoArray<const QFBankEntry *> entries;
    if (!bank.OpenPart(path.c_str(), nullptr, nullptr, 0, 0) || !bank.Load()) state.SkipWithError("not loaded");
    bank.GetEntriesInBankOrder(entries);
    if (entries.Size() != BankEntries) state.SkipWithError("entries missing");
  }
}

/// One format: its name, the file of one kind, and the load of such a file.
struct Format
{
  const char *name;
  std::string (*make)(const std::string &kind);
  std::function<void(benchmark::State &, const std::string &path)> load;
};

const Format Formats[] = {
  {"config text", ConfigText, [](benchmark::State &s, const std::string &path) { LoadConfig(s, path, false); }},
  {"config binarized", ConfigBin, [](benchmark::State &s, const std::string &path) { LoadConfig(s, path, true); }},
  {"#define", Macros, LoadMacros},
  {"stringtable CSV", StringtableCsv, LoadStringtableFile},
  {"stringtable binarized", StringtableBin, LoadStringtableFile},
  {"bank listing", Bank, ListBank},
};

/// Runs the load of `format` on its file of `kind`, made on the first run only (the benchmark
/// calls a function several times).
void Run(benchmark::State &state, const Format &format, const std::string &kind)
{
  static std::map<std::string, std::string> made;
  std::string &path = made[std::string(format.name) + "/" + kind];
  if (path.empty()) path = format.make(kind);
  format.load(state, path);
}

/// The console report, keeping each run's times per iteration (the medians when runs repeat).
class RatioReporter : public benchmark::ConsoleReporter
{
public:
  void ReportRuns(const std::vector<Run> &runs) override
  {
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs)
    {
      bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type != Run::RT_Iteration && !median) continue;
      Times &times = _times[run.run_name.function_name];
      if (times.median && !median) continue;
      double ms = benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond) / benchmark::GetTimeUnitMultiplier(run.time_unit);
      times = {run.GetAdjustedCPUTime() * ms, run.GetAdjustedRealTime() * ms, median};
    }
  }

  /// One line per format that ran both kinds: the times of each, and colliding over ordinary.
  void PrintRatios() const
  {
    std::printf("\n%-22s %12s %12s %6s   %12s %12s %6s\n", "format", "ordinary", "colliding", "ratio", "ordinary",
                "colliding", "ratio");
    std::printf("%-22s %33s   %33s\n", "", "processor time, ms", "real time, ms");
    for (const Format &format : Formats)
    {
      auto ordinary = _times.find(std::string(format.name) + "/" + Kinds[0]);
      auto colliding = _times.find(std::string(format.name) + "/" + Kinds[1]);
      if (ordinary == _times.end() || colliding == _times.end()) continue;
      const Times &o = ordinary->second, &c = colliding->second;
      std::printf("%-22s %12.1f %12.1f %6.2f   %12.1f %12.1f %6.2f\n", format.name, o.cpu, c.cpu, c.cpu / o.cpu, o.real,
                  c.real, c.real / o.real);
    }
  }

private:
  struct Times
  {
    double cpu = 0;      ///< processor time
    double real = 0;     ///< wall-clock time
    bool median = false; ///< the median of repeated runs
  };
  std::map<std::string, Times> _times;
};
} // namespace

int main(int argc, char **argv)
{
  for (const Format &format : Formats)
    for (const char *kind : Kinds)
    {
      std::string k = kind;
      benchmark::RegisterBenchmark((std::string(format.name) + "/" + kind).c_str(),
                                   [&format, k](benchmark::State &state) { Run(state, format, k); })
        ->Unit(benchmark::kMillisecond);
    }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
