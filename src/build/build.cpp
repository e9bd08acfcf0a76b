#include "build/build.hpp"

#include <filesystem>
#include <memory>

#include "build/errors.hpp"
#include "build/imports.hpp"
#include "build/stages.hpp"
#include "codegen/javascript/transpiler.hpp"
#include "codegen/python/transpiler.hpp"
#include "frontend/parser.hpp"
#include "ir/ir.hpp"
#include "platform/advised_heap.hpp"
#include "platform/process_exit.hpp"
#include "semantics/analyzer.hpp"

namespace tavro::build {

namespace {

namespace fs = std::filesystem;

// The files of the build by number, named for users: the main file as typed, an imported file
// by its way from the main file's folder.
std::vector<ProgramSource> source_files(const ImportExpansionState& imports, std::string_view main_text,
                                        const std::optional<std::string>& source_path) {
  std::vector<ProgramSource> files;
  const std::string main_name = source_path && !source_path->empty() ? *source_path : std::string("<input>");
  files.push_back(ProgramSource{main_name, imports.files.empty() ? std::string() : imports.files[0],
                                std::string(main_text)});
  const fs::path typed_folder = fs::path(main_name).parent_path();
  const fs::path main_key = imports.files.empty() ? fs::path() : fs::path(imports.files[0]);
  for (std::size_t i = 1; i < imports.files.size(); ++i) {
    const fs::path key(imports.files[i]);
    std::string name = key.string();
    if (!main_key.empty()) {
      const fs::path relative = key.lexically_relative(main_key.parent_path());
      if (!relative.empty()) name = (typed_folder / relative).lexically_normal().string();
    }
    files.push_back(
        ProgramSource{name, key.string(), i < imports.texts.size() ? imports.texts[i] : std::string()});
  }
  return files;
}

std::string build(const BuildRequest& request, LocatedProgram* located) {
  std::string_view source_code = request.text;
  const std::optional<std::string>& source_path = request.path;
  Stage build_stage("build_code");
  const std::string canonical = normalize_target(request.target);
  platform::AdvisedHeap heap(platform::AdvisedHeap::build_step(source_code.size()));
  // Every tree of this build (the main file's and each imported file's) lives in this arena, which
  // the IR takes over.
  auto arena = std::make_unique<ast::Arena>();
  ast::Program* parsed = nullptr;
  {
    Stage stage("parse_source_with_diagnostics");
    parsed = frontend::parse_source_with_diagnostics(source_code, *arena);
  }
  heap.advise_growth();
  ast::Program* program = nullptr;
  ImportExpansionState imports;
  imports.sources = request.sources;
  imports.keep_texts = located != nullptr;
  {
    Stage stage("_resolve_imports");
    program = _resolve_imports(*parsed, source_path, *arena, imports);
  }
  heap.advise_growth();
  if (request.release != nullptr && located == nullptr) {
    std::string().swap(*request.release);
    source_code = {};
  }
  semantics::Facts facts;
  {
    Stage stage("analyze_program");
    semantics::analyze_program(*program, *arena, facts);
  }
  // The analysis freed its working tables, whose pages the generated text then reuses: giving
  // them back to the system would lower the peak a little, but the text would touch fresh pages
  // instead, at a greater cost.
  heap.advise_growth();
  ir::IRProgram lowered;
  {
    Stage stage("lower_to_ir");
    lowered = ir::lower_to_ir(*program, std::move(arena), std::move(facts), source_path);
  }
  heap.advise_growth();
  Stage stage("transpile (" + canonical + ")");
  if (located != nullptr) {
    located->files = source_files(imports, source_code, source_path);
    return canonical == "javascript" ? codegen::javascript::transpile(lowered, located->locations)
                                     : codegen::python::transpile(lowered, located->locations);
  }
  std::string text = canonical == "javascript" ? codegen::javascript::transpile(lowered)
                                               : codegen::python::transpile(lowered);
  if (request.leave_to_exit) platform::leave_to_exit(std::move(lowered));
  return text;
}

}  // namespace

std::string normalize_target(std::string_view target) {
  if (target == "py" || target == "python") return "python";
  if (target == "js" || target == "javascript") return "javascript";
  throw InvalidValueError("Unsupported target: " + std::string(target));
}

BuildResult build_program(const BuildRequest& request) {
  BuildResult result;
  try {
    LocatedProgram* located = request.locate ? &result.program : nullptr;
    result.program.code = build(request, located);
  } catch (...) {
    result.failure = std::current_exception();
    result.program = LocatedProgram();
  }
  return result;
}

}  // namespace tavro::build
