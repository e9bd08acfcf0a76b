// The shape of the marks in the tree itself, which the generators rely on: a field name carries
// `_implicit_this`, and a bare method call gets a new, unpositioned `this.method` callee while the
// call keeps its own position and arguments.
#include <gtest/gtest.h>

#include "frontend/ast/ast.hpp"
#include "frontend/parser.hpp"
#include "semantics/analyzer.hpp"

namespace ast = tavro::ast;

TEST(TreeShape, FieldMarksAndRewrittenCalls) {
  ast::Arena arena;
  ast::Program* program = tavro::frontend::parse_source_with_diagnostics(
      "class A {\n"
      "    let n: int = 1;\n"
      "    func f(x: int): int { return x; }\n"
      "    func g(n: int) { f(n); print(size); }\n"
      "    let size: int = n;\n"
      "}\n",
      arena);
  tavro::semantics::analyze_program(*program, arena);

  auto* cls = program->statements.at(0)->as<ast::ClassDecl>();
  ASSERT_NE(cls, nullptr);
  // The field initialiser's bare `n` is the field.
  EXPECT_TRUE(cls->fields.at(1)->value->as<ast::Var>()->_implicit_this);

  const auto& body = cls->methods.at(1)->body;
  auto* call = body.at(0)->as<ast::ExprStmt>()->expr->as<ast::FuncCall>();
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(call->line, 4);
  EXPECT_EQ(call->column, 22);
  auto* callee = call->func->as<ast::MemberAccess>();
  ASSERT_NE(callee, nullptr);
  EXPECT_EQ(callee->member, "f");
  EXPECT_FALSE(callee->has_position());
  ASSERT_NE(callee->obj->as<ast::ThisRef>(), nullptr);
  EXPECT_FALSE(callee->obj->has_position());
  // The argument is the parameter `n`, which hides the field.
  ASSERT_EQ(call->args.size(), 1u);
  EXPECT_FALSE(call->args[0]->as<ast::Var>()->_implicit_this);
  // A field declared below the method is still a field inside it.
  EXPECT_TRUE(body.at(1)->as<ast::Print>()->expr->as<ast::Var>()->_implicit_this);

  // Analyzing the marked tree again changes nothing and finds no error.
  tavro::semantics::analyze_program(*program, arena);
  EXPECT_EQ(call->func, callee);
}
