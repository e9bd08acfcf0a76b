#include "cli/pipeline.hpp"

#include "cli/errors.hpp"
#include "cli/failure_report.hpp"
#include "cli/imports.hpp"
#include "codegen/javascript/transpiler.hpp"
#include "codegen/python/transpiler.hpp"
#include "frontend/parser.hpp"
#include "ir/ir.hpp"
#include "semantics/analyzer.hpp"

namespace tavro::cli {

std::string normalize_target(std::string_view target) {
  if (target == "py" || target == "python") return "python";
  if (target == "js" || target == "javascript") return "javascript";
  throw InvalidValueError("Unsupported target: " + std::string(target));
}

std::string build_code(std::string_view source_code, const std::optional<std::string>& source_path,
                       std::string_view target) {
  Stage build_stage("build_code");
  const std::string canonical = normalize_target(target);
  // Every tree of this build (the main file's and each imported file's) lives in this arena.
  ast::Arena arena;
  ast::Program* parsed = nullptr;
  {
    Stage stage("parse_source_with_diagnostics");
    parsed = frontend::parse_source_with_diagnostics(source_code, arena);
  }
  ast::Program* program = nullptr;
  {
    Stage stage("_resolve_imports");
    program = _resolve_imports(*parsed, source_path, arena);
  }
  semantics::Facts facts;
  {
    Stage stage("analyze_program");
    semantics::analyze_program(*program, arena, facts);
  }
  ir::IRProgram lowered;
  {
    Stage stage("lower_to_ir");
    lowered = ir::lower_to_ir(*program, std::move(facts), source_path);
  }
  Stage stage("transpile (" + canonical + ")");
  if (canonical == "javascript") return codegen::javascript::transpile(lowered);
  return codegen::python::transpile(lowered);
}

std::string build_python(std::string_view source_code, const std::optional<std::string>& source_path) {
  return build_code(source_code, source_path, "python");
}

}  // namespace tavro::cli
