// The syntax tree's generic walk and deep copy, the IR lowering, and the basic type rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "frontend/ast/ast.hpp"
#include "frontend/parser.hpp"
#include "ir/ir.hpp"
#include "semantics/semantic_error.hpp"
#include "semantics/types.hpp"

namespace ast = tavro::ast;
using namespace tavro::semantics;

namespace {

ast::Var* var(ast::Arena& arena, const std::string& name) {
  auto* v = arena.make<ast::Var>(1, 1);
  v->name = arena.text(name);
  return v;
}

// Wraps a call to the named function, with no arguments, in an expression statement.
ast::ExprStmt* call_stmt(ast::Arena& arena, const std::string& name) {
  auto* call = arena.make<ast::FuncCall>();
  call->func = var(arena, name);
  auto* stmt = arena.make<ast::ExprStmt>();
  stmt->expr = call;
  return stmt;
}

}  // namespace

// The walk visits each node before its children. A function's parameter types come before its
// body, and an elif condition comes before its block. The call's callee is reached, while the
// loop's var_name is text and not a node.
TEST(SyntaxTree, WalkReachesElseIfConditionsBlocksAndParameterTypes) {
  ast::Arena arena;
  auto* loop = arena.make<ast::ForInStmt>();
  loop->var_name = arena.text("x");
  loop->iterable = var(arena, "xs");
  auto* if_stmt = arena.make<ast::IfStmt>();
  if_stmt->condition = var(arena, "a");
  auto* elif_call = arena.make<ast::FuncCall>();
  elif_call->func = var(arena, "only_in_elif");
  if_stmt->elif_parts.push_back({elif_call, arena.list<ast::Node>({loop})});
  auto* func = arena.make<ast::FuncDecl>();
  auto* param_type = arena.make<ast::TypeRef>();
  param_type->name = arena.text("int");
  func->params.push_back({arena.text("p"), param_type});
  func->body = arena.list<ast::Node>({if_stmt});

  std::vector<std::string> seen;
  ast::walk(func, [&](ast::Node* n) {
    std::string name(n->class_name());
    if (auto* v = n->as<ast::Var>()) name += ":" + v->name;
    seen.push_back(name);
  });
  std::vector<std::string> expected{"FuncDecl", "TypeRef",  "IfStmt",    "Var:a",
                                    "FuncCall", "Var:only_in_elif", "ForInStmt", "Var:xs"};
  EXPECT_EQ(seen, expected);
}

// 200000 nested UnaryOps around one Var make 200001 nodes. The walk has to visit every one of them
// in this chain.
TEST(SyntaxTree, WalkSurvivesVeryDeepTrees) {
  ast::Arena arena;
  ast::Node* expr = var(arena, "x");
  for (int i = 0; i < 200000; ++i) {
    auto* neg = arena.make<ast::UnaryOp>();
    neg->op = arena.text("-");
    neg->operand = expr;
    expr = neg;
  }
  std::size_t count = 0;
  ast::walk(expr, [&](ast::Node*) { ++count; });
  EXPECT_EQ(count, 200001u);
}

TEST(SyntaxTree, DeepCopyKeepsMarksAndPositionsAndSharesNothing) {
  ast::Arena arena;
  auto* program = arena.make<ast::Program>();
  auto* marked = var(arena, "count");
  marked->_implicit_this = true;
  auto* assign = arena.make<ast::Assign>(3, 5);
  assign->target = marked;
  auto* big = arena.make<ast::Literal>(3, 13);
  big->set_value(ast::BigInteger{arena.text("123456789012345678901234567890")});
  assign->value = big;
  auto* if_stmt = arena.make<ast::IfStmt>();
  if_stmt->condition = var(arena, "c");
  auto* then_call = call_stmt(arena, "g");
  if_stmt->then_block = arena.list<ast::Node>({then_call});
  if_stmt->else_block = ast::NodeList<ast::Node>();  // written but empty
  program->statements = arena.list<ast::Node>({assign, if_stmt, call_stmt(arena, "f")});

  // lower_to_ir copies each statement into the IR's own arena and records the given source path.
  tavro::ir::IRProgram ir = tavro::ir::lower_to_ir(*program, std::string("demo.tavro"));
  ASSERT_EQ(ir.statements.size(), 3u);
  EXPECT_EQ(ir.source_path, "demo.tavro");
  auto* copied = ir.statements[0]->as<ast::Assign>();
  ASSERT_NE(copied, nullptr);
  // A different pointer shows that the node was copied and not shared.
  EXPECT_NE(copied, assign);
  EXPECT_EQ(copied->line, 3);
  EXPECT_EQ(copied->column, 5);
  auto* copied_var = copied->target->as<ast::Var>();
  ASSERT_NE(copied_var, nullptr);
  // Marks such as _implicit_this and a BigInteger's digit text survive the copy.
  EXPECT_TRUE(copied_var->_implicit_this);
  EXPECT_EQ(std::get<ast::BigInteger>(copied->value->as<ast::Literal>()->value()).digits,
            "123456789012345678901234567890");
  auto* copied_if = ir.statements[1]->as<ast::IfStmt>();
  // An else block that is written but empty stays present and empty, not absent.
  ASSERT_TRUE(copied_if->else_block.has_value());
  EXPECT_TRUE(copied_if->else_block->empty());

  // Renaming the copied Var and clearing the copied block's slot leave the original tree as it
  // was, so no text or list is shared.
  copied_var->name = ir.arena->text("changed");
  EXPECT_EQ(marked->name, "count");
  ASSERT_EQ(copied_if->then_block.size(), 1u);
  copied_if->then_block[0] = nullptr;
  EXPECT_EQ(if_stmt->then_block[0], then_call);
  // Without a path, source_path stays empty.
  EXPECT_FALSE(tavro::ir::lower_to_ir(*arena.make<ast::Program>()).source_path.has_value());
}

// Texts are stored with a four-byte length; lengths that need each of the four bytes, and the
// bytes themselves (NUL included), come back exactly, and one parse stores each distinct name once.
TEST(SyntaxTree, StoredTextsKeepTheirLengthAndBytes) {
  ast::Arena arena;
  // Each size needs one more byte of the length than the one before: 255 fits in one byte, 256
  // needs two, 65536 needs three, and (1 << 24) + 3 needs four.
  for (std::size_t size : {0u, 1u, 255u, 256u, 65535u, 65536u, (1u << 24) + 3}) {
    std::string bytes(size, 'x');
    // For sizes above 1 a NUL sits in the middle, at index 128 for size 256, so a length cut at
    // the first NUL would fail.
    if (size > 1) bytes[size / 2] = '\0';
    const ast::Text text = arena.text(bytes);
    EXPECT_EQ(text.size(), size);
    EXPECT_TRUE(text.view() == bytes) << size;
  }
  EXPECT_TRUE(ast::Text().empty());

  // All 3000 statements read `shared`. One parse stores that name once, so the first and last Var
  // point at the same bytes.
  ast::Arena parsed;
  std::string source;
  for (int i = 0; i < 3000; ++i) source += "let v" + std::to_string(i) + " = shared + v" + std::to_string(i) + ";\n";
  auto* program = tavro::frontend::parse_source(source, parsed);
  ASSERT_EQ(program->statements.size(), 3000u);
  const auto* first = program->statements[0]->as<ast::VarDecl>()->value->as<ast::BinOp>();
  const auto* last = program->statements[2999]->as<ast::VarDecl>()->value->as<ast::BinOp>();
  EXPECT_EQ(first->left->as<ast::Var>()->name.data(), last->left->as<ast::Var>()->name.data());
  EXPECT_EQ(last->right->as<ast::Var>()->name, "v2999");
  EXPECT_EQ(program->statements[1234]->as<ast::VarDecl>()->name, "v1234");
}

// Lists are stored among the texts: their items come back exactly and aligned whatever the texts
// before them left, a list longer than a whole chunk included.
TEST(SyntaxTree, StoredListsKeepTheirItems) {
  ast::Arena arena;
  std::vector<ast::Node*> nodes;
  for (int i = 0; i < 5; ++i) nodes.push_back(var(arena, "v" + std::to_string(i)));
  std::vector<ast::NodeList<ast::Node>> lists;
  // Before each list, a text of size * 3 + 1 bytes is stored (10 bytes for size 3), so the list
  // starts after an uneven offset and has to be realigned.
  for (std::size_t size : {1u, 0u, 3u, 5u}) {
    arena.text(std::string(size * 3 + 1, 'x'));
    lists.push_back(arena.list(std::span<ast::Node* const>(nodes.data(), size)));
  }
  // 300000 pointers is more than one chunk holds. The last item is changed so that the tail is
  // checked as well.
  std::vector<ast::Node*> many(300000, nodes[1]);
  many.back() = nodes[4];
  // Three more bytes leave the next list at an unaligned offset again.
  arena.text("odd");
  lists.push_back(arena.list(many));
  lists.push_back(arena.list<ast::Node>({nodes[2], nodes[0]}));

  const std::vector<std::vector<ast::Node*>> expected = {
      {nodes[0]}, {}, {nodes[0], nodes[1], nodes[2]}, nodes, many, {nodes[2], nodes[0]}};
  ASSERT_EQ(lists.size(), expected.size());
  for (std::size_t i = 0; i < lists.size(); ++i) {
    EXPECT_EQ(lists[i].to_vector(), expected[i]) << i;
    // Each list's first item must sit at a pointer-aligned address.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(lists[i].begin()) % alignof(ast::Node*), 0u) << i;
  }
  EXPECT_TRUE(ast::NodeList<ast::Node>().empty());
}

TEST(SyntaxTree, ClassNameIsTheNodeClass) {
  ast::Arena arena;
  EXPECT_EQ(arena.make<ast::ImportStmt>()->class_name(), "ImportStmt");
  EXPECT_EQ(arena.make<ast::DictLiteral>()->class_name(), "DictLiteral");
}

TEST(Types, DisplayForms) {
  TypeTable types;
  // Nested generics display with their element types in angle brackets, separated by ", ".
  EXPECT_EQ(types.dict_of(STRING, types.list_of(FLOAT))->display(), "dict<string, list<float>>");
  EXPECT_EQ(types.list_of(types.dict_of(STRING, types.list_of(FLOAT)))->display(),
            "list<dict<string, list<float>>>");
  EXPECT_EQ(types.named("list")->display(), "list");
  // A named type displays its name exactly as given, even a name containing a colon.
  EXPECT_EQ(types.named("callable:max")->display(), "callable:max");
}

// named() returns the built-in constants for built-in names. The same name or the same structure
// always gives the same Type pointer.
TEST(Types, EachTypeIsStoredOnceAndFoundByItsNumber) {
  TypeTable types;
  EXPECT_EQ(types.named("int"), INT);
  EXPECT_EQ(types.named("datetime"), DATETIME);
  EXPECT_EQ(types.named("null"), NULL_TYPE);
  const Type animal = types.named("Animal");
  EXPECT_EQ(types.named(std::string("Ani") + "mal"), animal);
  EXPECT_NE(types.named("Animals"), animal);
  const Type nested = types.dict_of(STRING, types.list_of(types.list_of(animal)));
  EXPECT_EQ(types.dict_of(STRING, types.list_of(types.list_of(animal))), nested);
  // Swapping a dict's key and value types gives a different type.
  EXPECT_NE(types.dict_of(types.list_of(types.list_of(animal)), STRING), nested);
  // list_of(ANY) is not the bare named "list".
  EXPECT_NE(types.list_of(ANY), types.named("list"));
  for (Type type : {INT, STRING, animal, nested, types.list_of(animal)}) EXPECT_EQ(types.at(type->number), type);
  // at(0) and at(size()) both give nullptr, while each number tested in between finds its type
  // again.
  EXPECT_EQ(types.at(0), nullptr);
  EXPECT_EQ(types.at(types.size()), nullptr);
  // Tables are independent: another build numbers its own types.
  TypeTable other;
  EXPECT_NE(other.named("Animal"), animal);
  EXPECT_EQ(other.list_of(INT)->display(), "list<int>");
}

// int may go into float but not the reverse, and lists never convert, even with ANY as element
// type. ANY converts both ways at the top level, null fits lists and dicts but not string, and
// void fits only void.
TEST(Types, Assignability) {
  TypeTable types;
  struct Case {
    Type expected, actual;
    bool result;
  };
  const Case cases[] = {
      {FLOAT, INT, true},
      {INT, FLOAT, false},
      {types.list_of(INT), types.list_of(ANY), false},
      {types.list_of(ANY), types.list_of(INT), false},
      {ANY, types.list_of(INT), true},
      {types.list_of(INT), ANY, true},
      {types.list_of(INT), NULL_TYPE, true},
      {types.dict_of(STRING, INT), NULL_TYPE, true},
      {STRING, NULL_TYPE, false},
      {VOID, VOID, true},
      {INT, VOID, false},
      {types.list_of(FLOAT), types.list_of(INT), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_assignable(c.expected, c.actual), c.result)
        << c.expected->display() << " <- " << c.actual->display();
  }
}

// The "Line L, column C: " prefix appears only when both line and column are given. A missing
// column leaves the bare message.
TEST(SemanticError, PrefixOnlyWithLineAndColumn) {
  EXPECT_STREQ(TavroSemanticError("Undeclared variable: 'x'", 3, 5).what(),
               "Line 3, column 5: Undeclared variable: 'x'");
  EXPECT_STREQ(TavroSemanticError("m", 3, std::nullopt).what(), "m");
  EXPECT_STREQ(TavroSemanticError("m").what(), "m");
}
