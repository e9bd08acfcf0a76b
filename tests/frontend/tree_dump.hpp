// A compact text form of a syntax tree for tests: every node with its class name, its position
// (when it has one) and its fields in declaration order, so one string pins the whole shape.
//   Assign@1:1(target=Var@1:1(name="x"), value=Literal@1:5(1))
#pragma once

#include <span>
#include <string>
#include <vector>

#include "frontend/ast/ast.hpp"

namespace tavro::testing {

std::string dump(const ast::Node* node);
std::string dump(std::span<ast::Node* const> nodes);

}  // namespace tavro::testing
