// JavaScript (Node.js) generation: an IR program (or a Program) in, JavaScript program text out.
#pragma once

#include <string>
#include <vector>

#include "frontend/ast/ast.hpp"
#include "ir/ir.hpp"

namespace tavro::codegen::javascript {

std::string transpile(const ir::IRProgram& program);
std::string transpile(const ast::Program& program);

}  // namespace tavro::codegen::javascript
