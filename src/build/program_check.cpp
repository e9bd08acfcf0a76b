/*
 * Runs the front end of a build on a main text without generating code: parse, expand imports,
 * analyze. It stops at the first failure and records which file of the build holds it, along with
 * that file's text for the diagnostics' ends. The open_text hook set on the expansion state adds
 * each key it is asked for to dependencies before returning any open buffer's text, so
 * dependencies lists the main file (when there is a path) and then every imported file the
 * expansion tried to read, in order.
 */
#include "build/program_check.hpp"

#include "build/imports.hpp"
#include "frontend/parser.hpp"
#include "semantics/analyzer.hpp"

namespace tavro::build {

namespace {

// The text of a file of the build, for the ends of its diagnostics; empty when it cannot be read.
std::string read_text(const std::string& key, const SourceSet& sources, const OpenFileReader& open_files) {
  try {
    // An open editor buffer wins over the copy on disk.
    std::optional<std::string> open = open_files ? open_files(key) : std::nullopt;
    return open ? std::move(*open) : sources.read(key);
  } catch (...) {
    // A read that fails gives empty text rather than a new failure, so the diagnostics are still
    // reported.
    return {};
  }
}

}  // namespace

ProgramCheck check_program(std::string_view text, const std::optional<std::string>& path,
                           const SourceSet& sources, const OpenFileReader& open_files, bool keep_order) {
  ProgramCheck check;
  const bool has_path = path && !path->empty();
  if (has_path) {
    check.main_file = sources.main_key(*path);
    check.dependencies.push_back(check.main_file);
  }
  ImportExpansionState state;
  state.sources = &sources;
  // The hook captures check and open_files by reference; state ends with this call, so the hook
  // never outlives them.
  state.open_text = [&](const std::string& key) -> std::optional<std::string> {
    check.dependencies.push_back(key);
    return open_files ? open_files(key) : std::nullopt;
  };
  try {
    check.main = frontend::parse_source_with_diagnostics(text, *check.arena);
    // With keep_order, the main tree's nodes are recorded in the order ast::walk visits them.
    if (keep_order) ast::walk(check.main, [&](ast::Node* node) { check.main_order.push_back(node); });
  } catch (...) {
    check.failure = std::current_exception();
    check.failure_text = std::string(text);
    return check;
  }
  ast::Program* expanded = nullptr;
  try {
    expanded = _resolve_imports(*check.main, has_path ? path : std::nullopt, *check.arena, state);
    check.files = state.files;
  } catch (...) {
    check.files = state.files;
    check.failure = std::current_exception();
    // The last file still loading is where the failure lies; an empty stack, or the main file
    // itself, means the main text.
    if (!state.loading_stack.empty() && state.loading_stack.back() != check.main_file) {
      check.failure_file = state.loading_stack.back();
      check.failure_text = read_text(check.failure_file, sources, open_files);
    } else {
      check.failure_text = std::string(text);
    }
    return check;
  }
  check.program = expanded;
  try {
    semantics::analyze_program(*expanded, *check.arena, check.facts);
  } catch (const semantics::TavroSemanticError& e) {
    check.failure = std::current_exception();
    // The analyzer names the file of the node it stopped at.
    const std::size_t file = e.file();
    // File 0 is the main file, and a number out of range is treated the same way, so both use the
    // main text.
    if (file > 0 && file < check.files.size()) {
      check.failure_file = check.files[file];
      check.failure_text = read_text(check.failure_file, sources, open_files);
    } else {
      check.failure_text = std::string(text);
    }
  } catch (...) {
    check.failure = std::current_exception();
    check.failure_text = std::string(text);
  }
  return check;
}

}  // namespace tavro::build
