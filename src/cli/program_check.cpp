/*
 * Checks a program without generating code: it parses the text, expands its imports and analyses
 * the result, stopping at the first stage that throws. Each failure is kept in the ProgramCheck
 * with the text of the file it belongs to. dependencies collects the main file's key and every key
 * that import expansion looked up. Files come from the open_files reader first and from disk
 * otherwise.
 */
#include "cli/program_check.hpp"

#include <filesystem>
#include <system_error>

#include "cli/imports.hpp"
#include "cli/source_files.hpp"
#include "frontend/parser.hpp"
#include "semantics/analyzer.hpp"

namespace tavro::cli {

namespace fs = std::filesystem;

namespace {

// The text of a file of the build, for the ends of its diagnostics; empty when it cannot be read.
std::string read_text(const std::string& key, const OpenFileReader& open_files) {
  try {
    std::optional<std::string> open = open_files ? open_files(key) : std::nullopt;
    return open ? std::move(*open) : read_source(key);
  } catch (...) {
    return {};
  }
}

}  // namespace

std::string canonical_file_key(const std::string& path) {
  // The same rule as import expansion's keys, so that an open document and the file an import
  // names meet under one key.
  std::error_code error;
  const fs::path absolute = fs::absolute(fs::path(path), error);
  // If no absolute path can be formed, the path as given is only normalised lexically.
  // weakly_canonical resolves what exists of the path, and if it fails the absolute path is
  // normalised lexically instead.
  if (error) return fs::path(path).lexically_normal().string();
  fs::path resolved = fs::weakly_canonical(absolute, error);
  if (error) resolved = absolute.lexically_normal();
  return resolved.string();
}

ProgramCheck check_program(std::string_view text, const std::optional<std::string>& path,
                           const OpenFileReader& open_files, bool keep_order) {
  ProgramCheck check;
  // An empty path counts as none, so imports are resolved without a file of their own.
  const bool has_path = path && !path->empty();
  if (has_path) {
    check.main_file = canonical_file_key(*path);
    check.dependencies.push_back(check.main_file);
  }
  ImportExpansionState state;
  state.open_text = [&](const std::string& key) -> std::optional<std::string> {
    check.dependencies.push_back(key);
    return open_files ? open_files(key) : std::nullopt;
  };
  try {
    check.main = frontend::parse_source_with_diagnostics(text, *check.arena);
    // With keep_order, the nodes of the parsed main tree are recorded before import expansion
    // works on it.
    if (keep_order) ast::walk(check.main, [&](ast::Node* node) { check.main_order.push_back(node); });
  } catch (...) {
    check.failure = std::current_exception();
    // A parse failure belongs to the main text; failure_file stays empty.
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
    // The top of loading_stack is the file being loaded when expansion threw. If the stack is
    // empty or its top is the main file, the main text is used.
    if (!state.loading_stack.empty() && state.loading_stack.back() != check.main_file) {
      check.failure_file = state.loading_stack.back();
      check.failure_text = read_text(check.failure_file, open_files);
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
    // An index of 0, or one outside check.files, falls back to the main text.
    if (file > 0 && file < check.files.size()) {
      check.failure_file = check.files[file];
      check.failure_text = read_text(check.failure_file, open_files);
    } else {
      check.failure_text = std::string(text);
    }
  } catch (...) {
    check.failure = std::current_exception();
    check.failure_text = std::string(text);
  }
  // After an analysis failure, program and files are still set alongside failure.
  return check;
}

}  // namespace tavro::cli
