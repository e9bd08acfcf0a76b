// Module imports: every top-level import is replaced by the statements of the file it names.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "build/sources.hpp"
#include "frontend/ast/ast.hpp"

namespace tavro::build {

// One record per build, shared by every level of the expansion. Files are known by their keys in
// `sources` (on disk, canonical absolute paths).
struct ImportExpansionState {
  // Where the files are; set before the expansion.
  const SourceSet* sources = nullptr;
  std::vector<std::string> loading_stack;  // files being expanded, outermost first
  std::unordered_set<std::string> loaded_modules;  // files whose expansion has finished
  std::unordered_set<std::string> loading_keys;    // the keys of loading_stack, for quick lookup
  // Asked first for each imported file (by key): the text of an editor's open buffer, or nothing
  // to read the file from disk. Unset: always from disk.
  std::function<std::optional<std::string>(const std::string& key)> open_text;
  // The files of the build by number, which every node read from them carries (ast::Node::file):
  // 0 is the main file (its key, or "" for text without a file), then each imported file in the
  // order it is read.
  std::vector<std::string> files;
  // With keep_texts, each imported file's text by number (the main file's stays empty).
  bool keep_texts = false;
  std::vector<std::string> texts;
};

// Expands the top-level imports of `program` (whose file is `current_file`, if any) depth-first,
// in place; each file is read and parsed once per build, into `arena`. Returns the statements.
std::vector<ast::Node*> _expand_program_imports(const ast::Program& program,
                                                const std::optional<std::string>& current_file,
                                                ImportExpansionState& state, ast::Arena& arena);

// Returns a new, unpositioned Program (allocated in `arena`) whose statements are the expanded list,
// with `state`'s sources (and its `open_text`). After a failure, the last entry of
// `state.loading_stack` is the file the failure is positioned in (none: the main file's text).
ast::Program* _resolve_imports(ast::Program& program, const std::optional<std::string>& source_path,
                               ast::Arena& arena, ImportExpansionState& state);

}  // namespace tavro::build
