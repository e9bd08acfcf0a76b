// Python 3 generation: an IR program (or a Program) in, Python program text out.
#pragma once

#include <string>
#include <vector>

#include "frontend/ast/ast.hpp"
#include "ir/ir.hpp"

namespace tavro::codegen::python {

std::string transpile(const ir::IRProgram& program);
std::string transpile(const ast::Program& program);

}  // namespace tavro::codegen::python
