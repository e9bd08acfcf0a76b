// Python 3 generation: an IR program (or a Program) in, Python program text out.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "codegen/shared/locations.hpp"
#include "frontend/ast/ast.hpp"
#include "ir/ir.hpp"

namespace tavro::codegen::python {

// The whole program: the prelude its calls need, its statements and, when it defines a top-level
// function `main`, the main guard. The temporaries' numbering starts again at 0 for every program.
// Raises TranspileError for a node without a Python form and for call forms given a wrong number
// of arguments; nothing is returned then.
std::string transpile(const ir::IRProgram& program);
std::string transpile(const ast::Program& program);
// The same text, and in `locations` the node each of its lines was written for.
std::string transpile(const ir::IRProgram& program, codegen::LocationTable& locations);

// Pieces outside a program: a Program node gives the program text, a statement its form at
// `indent`, an expression its text (`indent` is ignored), nullptr the empty text. Each call is a
// generation of its own: the temporaries' numbering starts at 0. Pieces were not analysed, so
// their calls are taken by their names.
std::string transpile(const ast::Node* node, int indent = 0);
std::string transpile(std::span<ast::Node* const> statements, int indent = 0);

}  // namespace tavro::codegen::python
