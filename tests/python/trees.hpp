// Builds syntax trees by hand, as the front end and the analyzer would leave them, for tests of
// the Python generator that need exact control of the tree (analyzer marks included).
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "frontend/ast/ast.hpp"

namespace tavro::testing {

// Every node, name and list that these factories return is allocated in `arena`, so a tree stays
// valid only while its Trees object lives. Trees are built bottom up: each call takes the nodes
// made by earlier calls as its children.
class Trees {
 public:
  // Names and texts are copied into the arena with `arena.text`, so the caller's std::string may
  // go away once a factory returns.
  ast::Arena arena;

  // Passing true sets the `_implicit_this` mark on the Var; the default leaves a bare name without
  // that mark.
  ast::Var* var(const std::string& name, bool field = false) {
    auto* v = arena.make<ast::Var>();
    v->name = arena.text(name);
    v->_implicit_this = field;
    return v;
  }
  ast::Literal* literal(ast::LiteralValue value) {
    auto* l = arena.make<ast::Literal>();
    l->set_value(value);
    return l;
  }
  // The digits stay text inside BigInteger, so leading zeros and more digits than a machine
  // integer holds reach the generator untouched; for example "000" followed by 400 nines, as the
  // literal tests pass.
  ast::Literal* integer(const std::string& digits) { return literal(ast::BigInteger{arena.text(digits)}); }
  // The bytes are kept exactly as given; tests that need other characters pass UTF-8 they encoded
  // themselves.
  ast::Literal* text(const std::string& value) { return literal(arena.text(value)); }
  ast::BinOp* binary(ast::Node* left, const std::string& op, ast::Node* right) {
    auto* b = arena.make<ast::BinOp>();
    b->left = left;
    b->op = arena.text(op);
    b->right = right;
    return b;
  }
  ast::MemberAccess* member(ast::Node* obj, const std::string& name) {
    auto* m = arena.make<ast::MemberAccess>();
    m->obj = obj;
    m->member = arena.text(name);
    return m;
  }
  ast::FuncCall* call(ast::Node* func, std::vector<ast::Node*> args = {}) {
    auto* c = arena.make<ast::FuncCall>();
    c->func = func;
    c->args = arena.list(args);
    return c;
  }
  // Wraps the name in a Var, so call("print", {x}) is a call whose callee is a Var named print,
  // the shape that built-in calls take.
  ast::FuncCall* call(const std::string& name, std::vector<ast::Node*> args = {}) {
    return call(var(name), std::move(args));
  }
  // The callee is a MemberAccess, so method(o, "join", args) stands for o.join(args), the shape
  // that member-method forms match.
  ast::FuncCall* method(ast::Node* obj, const std::string& name, std::vector<ast::Node*> args = {}) {
    return call(member(obj, name), std::move(args));
  }

  ast::VarDecl* let(const std::string& name, ast::Node* value) {
    auto* d = arena.make<ast::VarDecl>();
    d->name = arena.text(name);
    d->value = value;
    return d;
  }
  ast::Assign* assign(ast::Node* target, ast::Node* value) {
    auto* a = arena.make<ast::Assign>();
    a->target = target;
    a->value = value;
    return a;
  }
  ast::CompoundAssign* compound(ast::Node* target, const std::string& op, ast::Node* value) {
    auto* a = arena.make<ast::CompoundAssign>();
    a->target = target;
    a->op = arena.text(op);
    a->value = value;
    return a;
  }
  ast::Print* print(ast::Node* expr) {
    auto* p = arena.make<ast::Print>();
    p->expr = expr;
    return p;
  }
  ast::ExprStmt* expr_stmt(ast::Node* expr) {
    auto* s = arena.make<ast::ExprStmt>();
    s->expr = expr;
    return s;
  }
  // With no argument the value stays null, which stands for a bare return.
  ast::ReturnStmt* ret(ast::Node* value = nullptr) {
    auto* r = arena.make<ast::ReturnStmt>();
    r->value = value;
    return r;
  }
  // Each Param gets its name and a null second member.
  std::vector<ast::Param> params(std::initializer_list<std::string> names) {
    std::vector<ast::Param> list;
    for (const auto& name : names) list.push_back({arena.text(name), nullptr});
    return list;
  }
  ast::FuncDecl* func(const std::string& name, std::vector<ast::Param> ps, std::vector<ast::Node*> body) {
    auto* f = arena.make<ast::FuncDecl>();
    f->name = arena.text(name);
    f->params = std::move(ps);
    f->body = arena.list(body);
    return f;
  }
  ast::MethodDecl* method_decl(const std::string& name, std::vector<ast::Param> ps,
                               std::vector<ast::Node*> body) {
    auto* m = arena.make<ast::MethodDecl>();
    m->name = arena.text(name);
    m->params = std::move(ps);
    m->body = arena.list(body);
    return m;
  }
  ast::FieldDecl* field(const std::string& name, ast::Node* value = nullptr) {
    auto* f = arena.make<ast::FieldDecl>();
    f->name = arena.text(name);
    f->value = value;
    return f;
  }
  ast::ConstructorDecl* constructor(std::vector<ast::Param> ps, std::vector<ast::Node*> body) {
    auto* c = arena.make<ast::ConstructorDecl>();
    c->params = std::move(ps);
    c->body = arena.list(body);
    return c;
  }
  // `base_class` is set only when a base is given; `ctor` may be null for a class without a
  // constructor.
  ast::ClassDecl* class_decl(const std::string& name, std::optional<std::string> base,
                             std::vector<ast::FieldDecl*> fields, ast::ConstructorDecl* ctor,
                             std::vector<ast::MethodDecl*> methods) {
    auto* c = arena.make<ast::ClassDecl>();
    c->name = arena.text(name);
    if (base) c->base_class = arena.text(*base);
    c->fields = arena.list(fields);
    c->constructor = ctor;
    c->methods = arena.list(methods);
    return c;
  }
  ast::Program* program(std::vector<ast::Node*> statements) {
    auto* p = arena.make<ast::Program>();
    p->statements = arena.list(statements);
    return p;
  }
};

}  // namespace tavro::testing
