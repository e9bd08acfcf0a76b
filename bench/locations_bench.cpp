// The cost of recording where generated lines came from, on the generated 10 MB program: the whole
// build (parse, import expansion, analysis, lowering, generation) as `compile` runs it, then with
// the location table, then with the table turned into a source map (JavaScript) or a saved
// program's prologue (Python). Run: build/bench/locations_bench
#include <benchmark/benchmark.h>

#include <string>

#include "cli/pipeline.hpp"
#include "cli/python_location_prologue.hpp"
#include "cli/source_map.hpp"
#include "generated_program.hpp"

namespace {

const std::string& program() {
  static const std::string text = tavro::bench::generate_analysable_program(10 * 1000 * 1000);
  return text;
}

const char* target_of(const benchmark::State& state) { return state.range(0) == 0 ? "python" : "javascript"; }

void report(benchmark::State& state, std::size_t generated_bytes) {
  state.SetBytesProcessed(static_cast<long long>(state.iterations()) * static_cast<long long>(program().size()));
  state.counters["source_MB"] = static_cast<double>(program().size()) / 1e6;
  state.counters["output_MB"] = static_cast<double>(generated_bytes) / 1e6;
}

void BM_Compile(benchmark::State& state) {
  std::size_t size = 0;
  for (auto _ : state) {
    const std::string code = tavro::cli::build_code(program(), std::string("bench.tavro"), target_of(state));
    size = code.size();
    benchmark::DoNotOptimize(code.data());
  }
  report(state, size);
}

void BM_CompileWithLocationTable(benchmark::State& state) {
  std::size_t size = 0;
  for (auto _ : state) {
    const tavro::cli::LocatedProgram located =
        tavro::cli::build_located_code(program(), std::string("bench.tavro"), target_of(state));
    size = located.code.size();
    benchmark::DoNotOptimize(located.locations.lines().data());
  }
  report(state, size);
}

void BM_CompileWithSourceMap(benchmark::State& state) {
  std::size_t size = 0;
  for (auto _ : state) {
    const tavro::cli::LocatedProgram located =
        tavro::cli::build_located_code(program(), std::string("bench.tavro"), target_of(state));
    const std::string saved = state.range(0) == 0
                                  ? tavro::cli::python_text_with_locations(located, {"bench.tavro"})
                                  : tavro::cli::source_map_json(located, "bench.js", {"bench.tavro"}, "");
    size = saved.size();
    benchmark::DoNotOptimize(saved.data());
  }
  report(state, size);
}

}  // namespace

BENCHMARK(BM_Compile)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompileWithLocationTable)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompileWithSourceMap)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
