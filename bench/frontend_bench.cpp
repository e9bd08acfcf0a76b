// Front-end throughput: generated programs of about 1 MB and 10 MB, parsed and built into a tree
// (`parse_source`), and through the entry the pipeline calls (`parse_source_with_diagnostics`, which
// builds in one pass when the text has no errors).
// Reports bytes per second and the peak memory held during one parse (heap plus the arena's nodes),
// in total and per source byte.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "frontend/parser.hpp"
#include "counted_heap.hpp"
#include "generated_program.hpp"

namespace {

const std::string& program_of(std::size_t megabytes) {
  static std::map<std::size_t, std::string> programs;
  auto [it, inserted] = programs.try_emplace(megabytes);
  if (inserted) it->second = tavro::bench::generate_program(megabytes * 1000 * 1000);
  return it->second;
}

// Each parse gets a fresh arena. Freeing the tree is not part of making it (in the tool the tree
// lives until the build is over and the process then exits), so the arena is destroyed with the
// clock stopped. Its memory goes back to the kernel and comes back to the next parse as fresh
// pages, as it does for one tool run after another.
template <class Parse>
void run(benchmark::State& state, Parse parse) {
  const std::string& source = program_of(static_cast<std::size_t>(state.range(0)));
  long long peak = 0;
  for (auto _ : state) {
    long long baseline = tavro::bench::live_bytes;
    tavro::bench::peak_bytes = baseline;
    auto arena = std::make_unique<tavro::ast::Arena>();
    benchmark::DoNotOptimize(parse(source, *arena));
    // Nodes live in the arena's own chunks, outside the counted heap.
    peak = std::max(peak, tavro::bench::peak_bytes - baseline + static_cast<long long>(arena->used_bytes()));
    state.PauseTiming();
    arena.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<long long>(state.iterations()) * static_cast<long long>(source.size()));
  state.counters["source_MB"] = static_cast<double>(source.size()) / 1e6;
  state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
  state.counters["peak_per_byte"] = static_cast<double>(peak) / static_cast<double>(source.size());
}

void BM_ParseAndBuild(benchmark::State& state) {
  run(state, [](const std::string& s, tavro::ast::Arena& a) { return tavro::frontend::parse_source(s, a); });
}

void BM_ParseWithDiagnostics(benchmark::State& state) {
  run(state, [](const std::string& s, tavro::ast::Arena& a) {
    return tavro::frontend::parse_source_with_diagnostics(s, a);
  });
}

}  // namespace

BENCHMARK(BM_ParseAndBuild)->Arg(1)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseAndBuild)->Arg(10)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseWithDiagnostics)->Arg(1)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseWithDiagnostics)->Arg(10)->Iterations(5)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
