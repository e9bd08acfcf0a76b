// The formatter's throughput on the generated programs of about 1 MB and 10 MB (comments, every
// statement kind, some of its blocks on one line): as written, and once more on its own output
// (the common case of a file saved in its layout, which then comes back unchanged). The time
// covers the whole of `format_source`: the syntax check, the tokens with their comments, the
// layout and the check that the result holds the same tokens and comments.
// Run: build/bench/format_bench
#include <benchmark/benchmark.h>

#include <cstddef>
#include <map>
#include <string>

#include "format/format.hpp"
#include "generated_program.hpp"

namespace {

const std::string& program_of(std::size_t megabytes, bool formatted) {
  static std::map<std::pair<std::size_t, bool>, std::string> programs;
  auto [it, inserted] = programs.try_emplace({megabytes, formatted});
  if (inserted) {
    it->second = tavro::bench::generate_program(megabytes * 1000 * 1000);
    if (formatted) it->second = tavro::format::format_source(it->second);
  }
  return it->second;
}

void run(benchmark::State& state, bool formatted) {
  const std::string& source = program_of(static_cast<std::size_t>(state.range(0)), formatted);
  for (auto _ : state) benchmark::DoNotOptimize(tavro::format::format_source(source));
  state.SetBytesProcessed(static_cast<long long>(state.iterations()) * static_cast<long long>(source.size()));
  state.counters["source_MB"] = static_cast<double>(source.size()) / 1e6;
}

void BM_Format(benchmark::State& state) { run(state, false); }
void BM_FormatFormatted(benchmark::State& state) { run(state, true); }

}  // namespace

BENCHMARK(BM_Format)->Arg(1)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Format)->Arg(10)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatFormatted)->Arg(1)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatFormatted)->Arg(10)->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
