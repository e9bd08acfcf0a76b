#include "build/imports.hpp"

#include <algorithm>
#include <cstdint>

#include "build/errors.hpp"
#include "build/stages.hpp"
#include "frontend/parser.hpp"
#include "semantics/semantic_error.hpp"

namespace tavro::build {

namespace {

// One file whose top-level statements are being expanded.
struct Frame {
  ast::NodeList<ast::Node> statements;
  std::size_t next = 0;
  std::optional<std::string> file;
  bool on_stack = false;  // this frame's file was pushed on loading_stack
};

// Gives the nodes of a newly read file the file's number in the build.
void number_nodes(ast::Program* program, const std::string& key, ImportExpansionState& state) {
  if (state.files.empty()) state.files.emplace_back();
  // Beyond the field's range the last number is shared (over 65,000 files in one build).
  const auto number = static_cast<std::uint16_t>(std::min<std::size_t>(state.files.size(), UINT16_MAX));
  state.files.push_back(key);
  ast::walk(program, [number](ast::Node* node) { node->file = number; });
}

std::string cycle_text(const std::vector<std::string>& stack, const std::string& key) {
  std::string text;
  for (const auto& entry : stack) text += entry + " -> ";
  return text + key;
}

}  // namespace

std::vector<ast::Node*> _expand_program_imports(const ast::Program& program,
                                                const std::optional<std::string>& current_file,
                                                ImportExpansionState& state, ast::Arena& arena) {
  std::vector<ast::Node*> result;
  // An explicit stack instead of recursion: a long chain of files importing each other cannot
  // exhaust the call stack.
  std::vector<Frame> frames;
  frames.push_back(Frame{program.statements, 0, current_file, false});
  const std::size_t outer_depth = state.loading_stack.size();
  try {
    while (!frames.empty()) {
      Frame& frame = frames.back();
      if (frame.next == frame.statements.size()) {
        if (frame.on_stack) {
          const std::string key = state.loading_stack.back();
          state.loading_stack.pop_back();
          state.loading_keys.erase(key);
          state.loaded_modules.insert(key);
        }
        frames.pop_back();
        continue;
      }
      ast::Node* statement = frame.statements[frame.next++];
      const auto* import = statement ? statement->as<ast::ImportStmt>() : nullptr;
      if (import == nullptr) {
        result.push_back(statement);
        continue;
      }
      std::string key = state.sources->import_key(import_file_name(import->module_path.str()), frame.file);
      if (state.loading_keys.count(key) > 0) {
        throw semantics::TavroSemanticError("Import cycle detected: " + cycle_text(state.loading_stack, key),
                                            import->line, import->column);
      }
      if (state.loaded_modules.count(key) > 0) continue;
      std::optional<std::string> open_text = state.open_text ? state.open_text(key) : std::nullopt;
      if (!open_text && !state.sources->exists(key)) {
        throw semantics::TavroSemanticError("Module not found: '" + import->module_path + "'", import->line,
                                            import->column);
      }
      state.loading_stack.push_back(key);
      state.loading_keys.insert(key);
      std::string source;
      try {
        source = open_text ? std::move(*open_text) : state.sources->read(key);
      } catch (const SourceFileError& e) {
        // Like a missing module, the error belongs to the importing file: the file named never
        // started loading. Named as written, with the file it led to.
        state.loading_stack.pop_back();
        state.loading_keys.erase(key);
        throw ImportFileError(
            e.problem() + ": '" + import->module_path + "' (" + key + ", " + e.detail() + ")",
            import->line.value_or(0), import->column.value_or(0));
      }
      ast::Program* imported = frontend::parse_source_with_diagnostics(source, arena);
      number_nodes(imported, key, state);
      if (state.keep_texts) {
        state.texts.resize(state.files.size() - 1);
        state.texts.push_back(source);
      }
      // `frame` may move when the stack grows; it is not used after this point.
      frames.push_back(Frame{imported->statements, 0, key, true});
    }
  } catch (...) {
    // The chain of files being imported when the failure arose (the innermost one possibly still
    // being read or parsed), for the detailed report.
    for (std::size_t i = state.loading_stack.size(); i > outer_depth; --i) {
      record_failed_stage("import of " + state.loading_stack[i - 1]);
    }
    throw;
  }
  return result;
}

ast::Program* _resolve_imports(ast::Program& program, const std::optional<std::string>& source_path,
                               ast::Arena& arena, ImportExpansionState& state) {
  std::optional<std::string> current_file;
  if (state.files.empty()) state.files.emplace_back();
  if (source_path && !source_path->empty()) {
    current_file = source_path;
    const std::string key = state.sources->main_key(*source_path);
    state.files.front() = key;
    state.loading_stack.push_back(key);
    state.loading_keys.insert(key);
    state.loaded_modules.insert(key);
  }
  auto* expanded = arena.make<ast::Program>();
  expanded->statements = arena.list(_expand_program_imports(program, current_file, state, arena));
  return expanded;
}

}  // namespace tavro::build
