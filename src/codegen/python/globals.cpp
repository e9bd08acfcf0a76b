// Which top-level variables a function assigns to.
//
// Python makes every name assigned in a function local to that function, so an assignment to a
// top-level variable would create a new local instead (and an earlier read of the name would
// fail). The function therefore declares such names `global`. A name counts as a top-level
// variable when the assignment is not inside the reach of a declaration of the same name in the
// function (a parameter, a `let`, a loop or catch variable), following the block scopes of the
// source language; the analyzer has already checked that it names a declared variable, and field
// names reach the generator marked as fields, never as plain names.
#include <algorithm>
#include <unordered_set>

#include "codegen/python/generator.hpp"
#include "codegen/python/names.hpp"

namespace tavro::codegen::python {
namespace {

class GlobalScan {
 public:
  std::vector<std::string> found;

  void push() { scopes_.emplace_back(); }
  void pop() { scopes_.pop_back(); }
  void declare(const std::string& name) { scopes_.back().insert(name); }

  void block(const std::vector<ast::Node*>& list) {
    push();
    for (const ast::Node* node : list) statement(node);
    pop();
  }

  void statement(const ast::Node* node) {
    if (node == nullptr) return;
    switch (node->kind) {
      case ast::NodeKind::VarDecl:
        declare(node->as<ast::VarDecl>()->name);
        break;
      case ast::NodeKind::Assign:
        target(node->as<ast::Assign>()->target);
        break;
      case ast::NodeKind::CompoundAssign:
        target(node->as<ast::CompoundAssign>()->target);
        break;
      case ast::NodeKind::IfStmt: {
        const auto& s = *node->as<ast::IfStmt>();
        block(s.then_block);
        for (const auto& part : s.elif_parts) block(part.block);
        if (s.else_block) block(*s.else_block);
        break;
      }
      case ast::NodeKind::TryCatchStmt: {
        const auto& s = *node->as<ast::TryCatchStmt>();
        block(s.try_block);
        push();
        declare(s.catch_var);
        block(s.catch_block);
        pop();
        if (s.finally_block) block(*s.finally_block);
        break;
      }
      case ast::NodeKind::SwitchStmt: {
        const auto& s = *node->as<ast::SwitchStmt>();
        for (const ast::SwitchCase* c : s.cases) block(c->body);
        if (s.default_block) block(*s.default_block);
        break;
      }
      case ast::NodeKind::WhileStmt:
        block(node->as<ast::WhileStmt>()->body);
        break;
      case ast::NodeKind::DoWhileStmt:
        block(node->as<ast::DoWhileStmt>()->body);
        break;
      case ast::NodeKind::ForInStmt: {
        const auto& s = *node->as<ast::ForInStmt>();
        push();
        declare(s.var_name);
        block(s.body);
        pop();
        break;
      }
      case ast::NodeKind::ForStmt: {
        const auto& s = *node->as<ast::ForStmt>();
        push();
        statement(s.init);
        statement(s.update);
        block(s.body);
        pop();
        break;
      }
      default:
        // Expressions assign nothing; functions and classes stand only at the top level.
        break;
    }
  }

 private:
  void target(const ast::Node* node) {
    const auto* var = node == nullptr ? nullptr : node->as<ast::Var>();
    if (var == nullptr || var->_implicit_this) return;
    for (const auto& scope : scopes_) {
      if (scope.contains(var->name)) return;
    }
    const std::string name = py_name(var->name);
    if (std::find(found.begin(), found.end(), name) == found.end()) found.push_back(name);
  }

  std::vector<std::unordered_set<std::string>> scopes_;
};

}  // namespace

std::vector<std::string> assigned_globals(const std::vector<ast::Param>& params,
                                          const std::vector<ast::Node*>& body) {
  GlobalScan scan;
  scan.push();
  for (const ast::Param& param : params) scan.declare(param.name);
  scan.block(body);
  return scan.found;
}

}  // namespace tavro::codegen::python
