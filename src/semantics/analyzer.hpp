// Semantic analysis: checks a whole (import-expanded) program and marks the tree for the
// generators. Raises TavroSemanticError at the first problem.
#pragma once

#include "frontend/ast/ast.hpp"
#include "semantics/semantic_error.hpp"

namespace tavro::semantics {

void analyze_program(ast::Program& program);

}  // namespace tavro::semantics
