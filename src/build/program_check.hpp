// Checking a program without generating anything: parse, import expansion and analysis, stopping
// at the first failure and keeping what was built, with the file each failure is positioned in.
// The language server checks every open document this way, and `--message-format json` uses it to
// name the file of a failure.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "build/sources.hpp"
#include "frontend/ast/ast.hpp"
#include "semantics/facts.hpp"

namespace tavro::build {

// The text of a file that an editor holds open, by key (canonical path); nothing for files read
// from the sources.
using OpenFileReader = std::function<std::optional<std::string>(const std::string& canonical_path)>;

struct ProgramCheck {
  std::unique_ptr<ast::Arena> arena = std::make_unique<ast::Arena>();
  // The main file's own tree, before expansion; null when it does not parse.
  ast::Program* main = nullptr;
  // The expanded program; null when parsing or expansion failed.
  ast::Program* program = nullptr;
  // The canonical path of every file the check looked for, read or not (the main file first, when
  // it has a path): a change to any of them can change the outcome.
  std::vector<std::string> dependencies;
  // What the analyzer found out, up to its first error.
  semantics::Facts facts;
  // The files of the build by number (ast::Node::file): the main file's canonical path (empty
  // without one), then each imported file's.
  std::vector<std::string> files;
  // With `keep_order`: the main file's nodes in the order of ast::walk, taken before the analysis
  // (which rewrites some calls), so that a node of another parse of the same text (or of the text
  // with one name changed) finds its counterpart here by its index.
  std::vector<ast::Node*> main_order;
  // The first failure, or null.
  std::exception_ptr failure;
  // The canonical path of the file the failure is positioned in; empty for the main file.
  std::string failure_file;
  // The text of the file the failure is positioned in, as the check read it (empty when it could
  // not be read).
  std::string failure_text;
  // The canonical path of the main file; empty without one.
  std::string main_file;
};

// Checks `text`, the content of the file `path` (none for text without a file; imports then count
// from the working directory). Files named by imports come from `open_files` when it has them,
// else from `sources`. Never throws for a failure of the program: it is recorded in the result.
ProgramCheck check_program(std::string_view text, const std::optional<std::string>& path,
                           const SourceSet& sources, const OpenFileReader& open_files = {},
                           bool keep_order = false);

}  // namespace tavro::build
