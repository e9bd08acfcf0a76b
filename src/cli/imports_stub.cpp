// Placeholder until import expansion lands: imports are passed through untouched.
#include "cli/imports.hpp"

namespace tavro::cli {

ast::Program* _resolve_imports(ast::Program& program, const std::optional<std::string>&, ast::Arena& arena) {
  auto* expanded = arena.make<ast::Program>();
  expanded->statements = program.statements;
  return expanded;
}

}  // namespace tavro::cli
