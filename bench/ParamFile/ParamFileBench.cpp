// Loading a configuration tree from text and from its binarized form, whole and for a single
// lookup with bodies loaded on demand, on generated trees of 50,000 and 500,000 members, and
// whole for a tree of 100,000 sibling classes that each derive from one base.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "El/ParamFile/paramFile.hpp"
#include "El/ParamFile/paramFileContext.hpp"

namespace
{
/// Members per top-level class (the class itself counts as one more member of the root).
constexpr int MembersPerClass = 99;

/// The configuration text of a tree of `members` members: top-level classes of 99 values
/// each (ints, floats, strings and arrays in turn), every tenth class derived from the one
/// before and holding a nested class.
std::string TreeText(int members)
{
  int classes = members / (MembersPerClass + 1);
  std::string text;
  char line[160];
  for (int c = 0; c < classes; ++c)
  {
    if (c % 10 == 9)
      std::snprintf(line, sizeof(line), "class Class%d: Class%d\n{\n", c, c - 1);
    else
      std::snprintf(line, sizeof(line), "class Class%d\n{\n", c);
    text += line;
    for (int m = 0; m < MembersPerClass; ++m)
    {
      switch (m % 4)
      {
      case 0: std::snprintf(line, sizeof(line), "  value%d = %d;\n", m, c * 1000 + m); break;
      case 1: std::snprintf(line, sizeof(line), "  value%d = %d.25;\n", m, m); break;
      case 2: std::snprintf(line, sizeof(line), "  value%d = \"text %d of class %d\";\n", m, m, c); break;
      default: std::snprintf(line, sizeof(line), "  value%d[] = {%d, \"item\", 1.5, {1, 2}};\n", m, m); break;
      }
      if (c % 10 == 9 && m == MembersPerClass - 1)
        std::snprintf(line, sizeof(line), "  class Nested%d { inner = %d; };\n", c, c);
      text += line;
    }
    text += "};\n";
  }
  return text;
}

/// The text and binarized files of a tree, written once per size.
struct TreeFiles
{
  std::string text;
  std::string bin;
  std::string lastClass;
};

/// Writes `text` and its binarized form as <stem>.cpp and <stem>.bin in the benchmark's folder.
TreeFiles WriteTree(const std::string &stem, const std::string &text, const std::string &lastClass)
{
  std::filesystem::path folder = std::filesystem::temp_directory_path() / "ParamFileBench";
  std::filesystem::create_directories(folder);
  TreeFiles f;
  f.text = (folder / (stem + ".cpp")).string();
  f.bin = (folder / (stem + ".bin")).string();
  f.lastClass = lastClass;
  std::FILE *out = std::fopen(f.text.c_str(), "wb");
  std::fwrite(text.data(), 1, text.size(), out);
  std::fclose(out);
  ParamFile tree;
  if (tree.ParseText(f.text.c_str()) != 0 || !tree.SaveBin(f.bin.c_str())) std::abort();
  return f;
}

const TreeFiles &Files(int members)
{
  static TreeFiles files[2];
  TreeFiles &f = files[members > 100000 ? 1 : 0];
  if (f.text.empty())
    f = WriteTree("tree" + std::to_string(members), TreeText(members), "Class" + std::to_string(members / (MembersPerClass + 1) - 1));
  return f;
}

/// The configuration text of a base class and `classes` sibling classes derived from it, each
/// with one value of its own.
std::string SiblingText(int classes)
{
  std::string text = "class Base { shared = 1; };\n";
  char line[80];
  for (int c = 0; c < classes; ++c)
  {
    std::snprintf(line, sizeof(line), "class Sibling%d: Base { own = %d; };\n", c, c);
    text += line;
  }
  return text;
}

/// The files of the sibling tree (one size), written once.
const TreeFiles &SiblingFiles(int classes)
{
  static TreeFiles f;
  if (f.text.empty())
    f = WriteTree("siblings" + std::to_string(classes), SiblingText(classes), "Sibling" + std::to_string(classes - 1));
  return f;
}

/// The value every lookup benchmark fetches: the last member of the last class.
RString LookUp(const ParamFile &file, const TreeFiles &f)
{
  ParamEntryRef cls = file.LookupEntry(f.lastClass.c_str());
  ParamClass *body = cls.GetClass();
  if (!body) std::abort();
  return body->LookupEntry("value97")->GetValueString();
}

/// Destroys a loaded tree outside the timed part: the whole-load figures are the load alone.
/// The C runtime of the native build keeps the small blocks a destroyed tree frees on lists
/// it merges only when a large block is asked for next; asked for here, that merge (a fifth
/// of a 500,000-member binarized load) is counted with the destruction it belongs to, not
/// with the next load.
void Discard(benchmark::State &state, std::unique_ptr<ParamFile> file)
{
  state.PauseTiming();
  file.reset();
  std::unique_ptr<char[]> large(new char[1 << 20]);
  benchmark::DoNotOptimize(large.get());
  large.reset();
  state.ResumeTiming();
}

/// Whole loads of one of the trees, from text or binarized.
void WholeLoad(benchmark::State &state, const TreeFiles &f, bool binarized)
{
  for (auto _ : state)
  {
    auto file = std::make_unique<ParamFile>();
    int result = binarized ? file->ParseBin(f.bin.c_str()) : file->ParseText(f.text.c_str());
    if (result != 0) state.SkipWithError(binarized ? "binarized file not loaded" : "text not parsed");
    Discard(state, std::move(file));
  }
}

void BM_TextWholeLoad(benchmark::State &state) { WholeLoad(state, Files(static_cast<int>(state.range(0))), false); }
void BM_BinWholeLoad(benchmark::State &state) { WholeLoad(state, Files(static_cast<int>(state.range(0))), true); }
void BM_SiblingsTextWholeLoad(benchmark::State &state) { WholeLoad(state, SiblingFiles(static_cast<int>(state.range(0))), false); }
void BM_SiblingsBinWholeLoad(benchmark::State &state) { WholeLoad(state, SiblingFiles(static_cast<int>(state.range(0))), true); }

void BM_TextLookup(benchmark::State &state)
{
  const TreeFiles &f = Files(static_cast<int>(state.range(0)));
  for (auto _ : state)
  {
    ParamFile file;
    if (file.ParseText(f.text.c_str()) != 0) state.SkipWithError("text not parsed");
    benchmark::DoNotOptimize(LookUp(file, f));
  }
}

/// The binarized file with a reloadable source: only the bodies the lookup reaches are read.
void BM_BinLookupOnDemand(benchmark::State &state)
{
  const TreeFiles &f = Files(static_cast<int>(state.range(0)));
  for (auto _ : state)
  {
    ParamFile file;
    ParamFileContext context(false);
    CountedRef<IParamClassSource> owner(new ParamClassOwnerFilename("bench", &file, f.bin.c_str()));
    if (file.ParseBinFile(f.bin.c_str(), owner, context) != 0) state.SkipWithError("binarized file not loaded");
    benchmark::DoNotOptimize(LookUp(file, f));
  }
}

BENCHMARK(BM_TextWholeLoad)->Arg(50000)->Arg(500000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BinWholeLoad)->Arg(50000)->Arg(500000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SiblingsTextWholeLoad)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SiblingsBinWholeLoad)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextLookup)->Arg(50000)->Arg(500000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BinLookupOnDemand)->Arg(50000)->Arg(500000)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
