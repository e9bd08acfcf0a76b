// Module imports: every top-level import is replaced by the statements of the file it names.
#pragma once

#include <optional>
#include <string>

#include "frontend/ast/ast.hpp"

namespace tavro::cli {

// Returns a new, unpositioned Program (allocated in `arena`) whose statements are the expanded list.
ast::Program* _resolve_imports(ast::Program& program, const std::optional<std::string>& source_path,
                               ast::Arena& arena);

}  // namespace tavro::cli
