// Semantic analysis: checks a whole (import-expanded) program and marks the tree for the
// generators. Raises TavroSemanticError at the first problem.
//
// The nodes that the analyzer adds to the tree (the `this.method` callee of a rewritten bare method
// call) are made in `arena`, which must be the arena that owns the program's other nodes.
#pragma once

#include "frontend/ast/ast.hpp"
#include "semantics/facts.hpp"
#include "semantics/semantic_error.hpp"

namespace tavro::semantics {

void analyze_program(ast::Program& program, ast::Arena& arena);
// The same, keeping what the analysis found out (types and resolutions) in `facts`. On a semantic
// error, the facts recorded before it stay.
void analyze_program(ast::Program& program, ast::Arena& arena, Facts& facts);

}  // namespace tavro::semantics
