// The IR: the record handed from analysis to code generation.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontend/ast/ast.hpp"

namespace tavro::ir {

struct IRProgram {
  // Owns the copied statements.
  std::unique_ptr<ast::Arena> arena = std::make_unique<ast::Arena>();
  std::vector<ast::Node*> statements;
  std::optional<std::string> source_path;
};

// Deep-copies the analysed program's statements (with the analyzer's marks) into a new IRProgram.
IRProgram lower_to_ir(const ast::Program& program, std::optional<std::string> source_path = std::nullopt);

}  // namespace tavro::ir
