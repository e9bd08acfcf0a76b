// Raising a semantic error at a node of the tree: the node's position (when it has both a line and
// a column) becomes the "Line {line}, column {column}: " prefix of the message.
#pragma once

#include <string>
#include <string_view>

#include "frontend/ast/ast.hpp"
#include "semantics/semantic_error.hpp"

namespace tavro::semantics {

[[noreturn]] inline void error(std::string message, const ast::Node* node = nullptr) {
  if (node == nullptr) throw TavroSemanticError(std::move(message));
  throw TavroSemanticError(std::move(message), node->line, node->column, node->file);
}

// Names and types are quoted the same way in every message.
inline std::string quoted(std::string_view name) { return std::string("'").append(name).append("'"); }

}  // namespace tavro::semantics
