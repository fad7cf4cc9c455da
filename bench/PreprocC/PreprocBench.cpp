// The preprocessor over calls of many empty arguments: a macro of 10,000 parameters, a macro
// that calls it with all of them empty, and lines that use the second (81 KB in all). The run
// ends at the read limit (error 15), each argument counted as its work; beside it the same
// calls with one-letter arguments, to compare with what an argument's text costs.
#include <benchmark/benchmark.h>

#include <string>

#include "El/PreprocC/preprocC.hpp"
#include "tests/PreprocC/memoryPreprocessor.hpp"

namespace
{
constexpr int Parameters = 10000;
constexpr int Calls = 6300;

/// F with `Parameters` parameters, G calling it with each argument `argument`, `Calls` lines G.
std::string CallsText(const std::string &argument)
{
  std::string text = "#define F(";
  for (int i = 0; i < Parameters; ++i) text += (i ? ",a" : "a") + std::to_string(i);
  text += ") x\n#define G F(";
  for (int i = 0; i < Parameters; ++i) text += (i ? "," : "") + argument;
  text += ")\n";
  for (int i = 0; i < Calls; ++i) text += "G\n";
  return text;
}

void RunCalls(benchmark::State &state, const std::string &argument)
{
  MemoryPreprocessor::Files files{{"m", CallsText(argument)}};
  for (auto _ : state)
  {
    MemoryPreprocessor preprocessor(files, nullptr);
    bool ok = true;
    benchmark::DoNotOptimize(preprocessor.Run("m", ok));
    if (preprocessor.GetError() != PreprocExpansionTooLong) state.SkipWithError("the run did not stop at the read limit");
  }
}

void BM_EmptyArgumentCalls(benchmark::State &state) { RunCalls(state, ""); }
BENCHMARK(BM_EmptyArgumentCalls)->Unit(benchmark::kMillisecond);

void BM_OneLetterArgumentCalls(benchmark::State &state) { RunCalls(state, "b"); }
BENCHMARK(BM_OneLetterArgumentCalls)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
