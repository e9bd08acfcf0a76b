// Loop facts that both generators need.
#include "ir/ir.hpp"

namespace tavro::ir {

bool continue_runs_finally(std::span<ast::Node* const> body) {
  // Depth-first over the statements of the body, not entering nested loops (their `continue`
  // is their own). `guarded` is true inside the try or catch block of a try with a finally.
  std::vector<std::pair<const ast::Node*, bool>> stack;
  for (const ast::Node* stmt : body) stack.emplace_back(stmt, false);
  const auto push_all = [&](std::span<ast::Node* const> block, bool guarded) {
    for (const ast::Node* stmt : block) stack.emplace_back(stmt, guarded);
  };
  while (!stack.empty()) {
    auto [node, guarded] = stack.back();
    stack.pop_back();
    if (node == nullptr) continue;
    switch (node->kind) {
      case ast::NodeKind::ContinueStmt:
        if (guarded) return true;
        break;
      case ast::NodeKind::IfStmt: {
        const auto& s = *node->as<ast::IfStmt>();
        push_all(s.then_block, guarded);
        for (const ast::ElifPart& part : s.elif_parts) push_all(part.block, guarded);
        if (s.else_block) push_all(*s.else_block, guarded);
        break;
      }
      case ast::NodeKind::SwitchStmt: {
        const auto& s = *node->as<ast::SwitchStmt>();
        for (const ast::SwitchCase* item : s.cases) push_all(item->body, guarded);
        if (s.default_block) push_all(*s.default_block, guarded);
        break;
      }
      case ast::NodeKind::TryCatchStmt: {
        const auto& s = *node->as<ast::TryCatchStmt>();
        const bool has_finally = s.finally_block.has_value();
        push_all(s.try_block, guarded || has_finally);
        push_all(s.catch_block, guarded || has_finally);
        if (s.finally_block) push_all(*s.finally_block, guarded);
        break;
      }
      default:
        break;  // loops, declarations and simple statements hold no `continue` of this loop
    }
  }
  return false;
}

}  // namespace tavro::ir
