#include "ir/ir.hpp"

namespace tavro::ir {

IRProgram lower_to_ir(const ast::Program& program, std::optional<std::string> source_path) {
  IRProgram ir;
  ir.statements = ast::deep_copy(program.statements, *ir.arena);
  ir.source_path = std::move(source_path);
  return ir;
}

}  // namespace tavro::ir
