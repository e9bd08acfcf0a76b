// Which names a function takes from outside itself.
//
// Python makes every name assigned in a function local to that whole function, while the
// language scopes variables by block. Two consequences are handled here:
// - An assignment to a top-level variable would create a new local instead (and an earlier read
//   of the name would fail), so the function declares such names `global`.
// - A name that the function reads or assigns from outside (a top-level variable, function or
//   class) and also declares in one of its blocks would be local everywhere in the function; the
//   declaration is then written under a fresh name (scopes.cpp), so the outside name stays
//   reachable.
// A use counts as outside when it is not within the reach of a declaration of the same name in
// the function (a parameter, a `let`, a loop or catch variable), following the block scopes of the
// source language; field names reach the generator marked as fields, never as plain names.
#include "codegen/python/generator.hpp"
#include "codegen/python/names.hpp"

namespace tavro::codegen::python {

void OuterNames::reference(std::string_view name) {
  if (referenced_set.declares(name)) return;
  referenced_set.declare(name);
  referenced.push_back(name);
}

void OuterNames::assign(std::string_view name) {
  reference(name);
  if (assigned_set.declares(name)) return;
  assigned_set.declare(name);
  assigned.push_back(name);
}

void OuterNames::clear() {
  assigned.clear();
  referenced.clear();
  referenced_set.reset();
  assigned_set.reset();
  locals.reset();
}

namespace {

class OuterNameScan {
 public:
  explicit OuterNameScan(OuterNames& found) : found_(found), locals_(found.locals) {}

  // The names declared in the open blocks, innermost last: a name is local while some open block
  // declares it. Names are the tree's own texts, which outlive the scan.
  void push() { locals_.open(); }
  void pop() { locals_.close(); }
  void declare(ast::Text name) { locals_.declare(name); }

  void block(const std::vector<ast::Node*>& list) {
    push();
    for (const ast::Node* node : list) statement(node);
    pop();
  }

  // Every plain name read in an expression.
  void expression(const ast::Node* node) {
    if (node == nullptr) return;
    ast::walk(const_cast<ast::Node*>(node), found_.stack, [&](ast::Node* inner) {
      if (const auto* var = inner->as<ast::Var>();
          var != nullptr && !var->_implicit_this && !locals_.declares(var->name)) {
        found_.reference(var->name);
      }
    });
  }

  void statement(const ast::Node* node) {
    if (node == nullptr) return;
    switch (node->kind) {
      case ast::NodeKind::VarDecl:
        expression(node->as<ast::VarDecl>()->value);
        declare(node->as<ast::VarDecl>()->name);
        break;
      case ast::NodeKind::Assign:
        expression(node->as<ast::Assign>()->value);
        target(node->as<ast::Assign>()->target);
        break;
      case ast::NodeKind::CompoundAssign:
        expression(node->as<ast::CompoundAssign>()->value);
        target(node->as<ast::CompoundAssign>()->target);
        break;
      case ast::NodeKind::ExprStmt:
        expression(node->as<ast::ExprStmt>()->expr);
        break;
      case ast::NodeKind::Print:
        expression(node->as<ast::Print>()->expr);
        break;
      case ast::NodeKind::ReturnStmt:
        expression(node->as<ast::ReturnStmt>()->value);
        break;
      case ast::NodeKind::IfStmt: {
        const auto& s = *node->as<ast::IfStmt>();
        expression(s.condition);
        block(s.then_block);
        for (const auto& part : s.elif_parts) {
          expression(part.condition);
          block(part.block);
        }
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
        expression(s.value);
        for (const ast::SwitchCase* c : s.cases) {
          expression(c->value);
          block(c->body);
        }
        if (s.default_block) block(*s.default_block);
        break;
      }
      case ast::NodeKind::WhileStmt:
        expression(node->as<ast::WhileStmt>()->condition);
        block(node->as<ast::WhileStmt>()->body);
        break;
      case ast::NodeKind::DoWhileStmt:
        block(node->as<ast::DoWhileStmt>()->body);
        expression(node->as<ast::DoWhileStmt>()->condition);
        break;
      case ast::NodeKind::ForInStmt: {
        const auto& s = *node->as<ast::ForInStmt>();
        expression(s.iterable);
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
        expression(s.condition);
        statement(s.update);
        block(s.body);
        pop();
        break;
      }
      default:
        // A bare expression (a `for` header may hold one); functions and classes stand only at
        // the top level.
        if (!node->is<ast::FuncDecl>() && !node->is<ast::ClassDecl>()) expression(node);
        break;
    }
  }

 private:
  void target(const ast::Node* node) {
    const auto* var = node == nullptr ? nullptr : node->as<ast::Var>();
    if (var == nullptr) {
      expression(node);
      return;
    }
    // A top-level variable's Python name is one to one with its program name, so the names
    // are kept apart by their program names.
    if (var->_implicit_this || locals_.declares(var->name)) return;
    found_.assign(var->name);
  }

  OuterNames& found_;
  shared::ScopeStack& locals_;
};

}  // namespace

void outer_names(const std::vector<ast::Param>& params, const std::vector<ast::Node*>& body,
                 OuterNames& found) {
  found.clear();
  OuterNameScan scan(found);
  scan.push();
  for (const ast::Param& param : params) scan.declare(param.name);
  scan.block(body);
}

}  // namespace tavro::codegen::python
