// The build, stage by stage, on the generated program of about 1 MB and 10 MB: parse (with
// diagnostics, as `compile` parses), import expansion, analysis, lowering, each generator, and the
// whole build for each target as `compile` runs it (`cli::build_code`).
//
// Every figure is per source byte, so the stages compare with each other and with the whole:
//   bytes_per_second  source bytes through the stage per second
//   held_per_byte     what the stage's results hold once it is done (heap plus arenas)
//   peak_per_byte     the most the build held while the stage ran (heap plus arenas), counting
//                     what the stages before it left behind
// A stage's inputs are made again before each round with the clock stopped.
//
//   build/bench/pipeline_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "build/imports.hpp"
#include "cli/disk_sources.hpp"
#include "cli/pipeline.hpp"
#include "codegen/javascript/transpiler.hpp"
#include "codegen/python/transpiler.hpp"
#include "counted_heap.hpp"
#include "frontend/parser.hpp"
#include "generated_program.hpp"
#include "ir/ir.hpp"
#include "semantics/analyzer.hpp"
#include "semantics/facts.hpp"

namespace {

using tavro::bench::live_bytes;
using tavro::bench::peak_bytes;

const std::string& program_of(std::size_t megabytes) {
  static std::map<std::size_t, std::string> programs;
  auto [it, inserted] = programs.try_emplace(megabytes);
  if (inserted) it->second = tavro::bench::generate_analysable_program(megabytes * 1000 * 1000);
  return it->second;
}

const std::optional<std::string> kPath = std::string("bench.tavro");

enum class Stage { parse, imports, analysis, lowering, python, javascript };

// One build carried up to a stage, with everything it holds.
struct Build {
  std::unique_ptr<tavro::ast::Arena> arena = std::make_unique<tavro::ast::Arena>();
  tavro::ast::Program* parsed = nullptr;
  tavro::ast::Program* program = nullptr;
  tavro::semantics::Facts facts;
  std::optional<tavro::ir::IRProgram> lowered;
  std::string code;

  // Heap bytes are counted by the allocator; the arenas' chunks and a large facts table are mapped
  // apart from it.
  long long mapped_bytes() const {
    const tavro::semantics::Facts& table = lowered ? lowered->facts : facts;
    return static_cast<long long>((arena ? arena->used_bytes() : 0) + (lowered ? lowered->arena->used_bytes() : 0) +
                                  table.mapped_bytes());
  }

  void run(Stage stage, const std::string& source) {
    switch (stage) {
      case Stage::parse:
        parsed = tavro::frontend::parse_source_with_diagnostics(source, *arena);
        break;
      case Stage::imports: {
        const tavro::cli::DiskSources disk;
        tavro::build::ImportExpansionState imports;
        imports.sources = &disk;
        program = tavro::build::_resolve_imports(*parsed, kPath, *arena, imports);
        break;
      }
      case Stage::analysis:
        tavro::semantics::analyze_program(*program, *arena, facts);
        break;
      case Stage::lowering:
        // As the build lowers: the IR takes the tree over with its arena.
        lowered.emplace(tavro::ir::lower_to_ir(*program, std::move(arena), std::move(facts), kPath));
        break;
      case Stage::python:
        code = tavro::codegen::python::transpile(*lowered);
        break;
      case Stage::javascript:
        code = tavro::codegen::javascript::transpile(*lowered);
        break;
    }
  }
};

void report(benchmark::State& state, std::size_t source_bytes, long long held, long long peak) {
  const double size = static_cast<double>(source_bytes);
  state.SetBytesProcessed(static_cast<long long>(state.iterations()) * static_cast<long long>(source_bytes));
  state.counters["source_MB"] = size / 1e6;
  state.counters["held_per_byte"] = static_cast<double>(held) / size;
  state.counters["peak_per_byte"] = static_cast<double>(peak) / size;
}

void BM_Stage(benchmark::State& state, Stage stage) {
  const std::string& source = program_of(static_cast<std::size_t>(state.range(0)));
  long long held = 0;
  long long peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto build = std::make_unique<Build>();
    const long long baseline = live_bytes;
    // The stages before this one (the generators both start from the lowered program).
    for (Stage before : {Stage::parse, Stage::imports, Stage::analysis, Stage::lowering}) {
      if (before == stage) break;
      build->run(before, source);
    }
    peak_bytes = live_bytes;
    state.ResumeTiming();
    build->run(stage, source);
    state.PauseTiming();
    held = live_bytes - baseline + build->mapped_bytes();
    peak = std::max(peak, peak_bytes - baseline + build->mapped_bytes());
    build.reset();
    state.ResumeTiming();
  }
  report(state, source.size(), held, peak);
}

void BM_Compile(benchmark::State& state, const char* target) {
  const std::string& source = program_of(static_cast<std::size_t>(state.range(0)));
  long long peak = 0;
  for (auto _ : state) {
    const long long baseline = live_bytes;
    peak_bytes = baseline;
    // As `compile` runs it: the build takes its own copy of the text over and releases it.
    std::string code = tavro::cli::build_code_releasing(source, kPath, target);
    benchmark::DoNotOptimize(code.data());
    // The build's arenas are gone when it returns; its peak is the heap's plus what they held,
    // which a separate build of the same program measures.
    state.PauseTiming();
    auto build = std::make_unique<Build>();
    for (Stage stage : {Stage::parse, Stage::imports, Stage::analysis, Stage::lowering}) build->run(stage, source);
    peak = std::max(peak, peak_bytes - baseline + build->mapped_bytes());
    build.reset();
    state.ResumeTiming();
  }
  report(state, source.size(), 0, peak);
}

#define TAVRO_STAGE(name, stage)                                                                  \
  BENCHMARK_CAPTURE(BM_Stage, name, stage)->Arg(1)->Iterations(10)->Unit(benchmark::kMillisecond); \
  BENCHMARK_CAPTURE(BM_Stage, name, stage)->Arg(10)->Iterations(3)->Unit(benchmark::kMillisecond)

TAVRO_STAGE(parse, Stage::parse);
TAVRO_STAGE(imports, Stage::imports);
TAVRO_STAGE(analysis, Stage::analysis);
TAVRO_STAGE(lowering, Stage::lowering);
TAVRO_STAGE(python, Stage::python);
TAVRO_STAGE(javascript, Stage::javascript);
BENCHMARK_CAPTURE(BM_Compile, python, "python")->Arg(1)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Compile, python, "python")->Arg(10)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Compile, javascript, "javascript")->Arg(1)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Compile, javascript, "javascript")->Arg(10)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
