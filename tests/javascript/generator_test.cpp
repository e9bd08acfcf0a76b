// The JavaScript generator on trees built by hand: its entry points and state, the failures it
// raises, and literal and call forms checked by running them under node.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "codegen/javascript/transpiler.hpp"
#include "codegen/shared/numbers.hpp"
#include "codegen/shared/text.hpp"
#include "codegen/transpile_error.hpp"
#include "js_support.hpp"

namespace ast = tavro::ast;
using tavro::codegen::TranspileError;
using tavro::codegen::javascript::Transpiler;
using namespace tavro::testing;

namespace {

ast::Var* var(ast::Arena& arena, const std::string& name) {
  auto* node = arena.make<ast::Var>(1, 1);
  node->name = arena.text(name);
  return node;
}

ast::Literal* literal(ast::Arena& arena, ast::LiteralValue value) {
  auto* node = arena.make<ast::Literal>(1, 1);
  node->set_value(value);
  return node;
}

ast::Literal* literal(ast::Arena& arena, const std::string& text) { return literal(arena, arena.text(text)); }

ast::FuncCall* call(ast::Arena& arena, ast::Node* callee, std::vector<ast::Node*> args = {}) {
  auto* node = arena.make<ast::FuncCall>(1, 1);
  node->func = callee;
  node->args = arena.list(args);
  return node;
}

ast::FuncCall* method_call(ast::Arena& arena, ast::Node* obj, const std::string& member, int arg_count) {
  auto* access = arena.make<ast::MemberAccess>();
  access->obj = obj;
  access->member = arena.text(member);
  std::vector<ast::Node*> args;
  for (int i = 0; i < arg_count; ++i) args.push_back(literal(arena, ast::BigInteger{arena.text(std::to_string(i))}));
  return call(arena, access, args);
}

ast::ClassDecl* class_decl(ast::Arena& arena, const std::string& name) {
  auto* node = arena.make<ast::ClassDecl>(1, 1);
  node->name = arena.text(name);
  return node;
}

ast::SwitchStmt* empty_switch(ast::Arena& arena) {
  auto* node = arena.make<ast::SwitchStmt>(1, 1);
  node->value = var(arena, "x");
  return node;
}

std::string expression_text(ast::Node* node) {
  Transpiler transpiler;
  return transpiler.transpile(node);
}

std::string transpile_error(const std::function<void()>& action) {
  try {
    action();
  } catch (const TranspileError& error) {
    return error.what();
  }
  return "(no error)";
}

}  // namespace

TEST(JavaScriptEntry, NothingAndEmptyProgramsGiveEmptyTextAndExpressionsTheirText) {
  ast::Arena arena;
  Transpiler transpiler;
  EXPECT_EQ(transpiler.transpile(static_cast<const ast::Node*>(nullptr)), "");
  EXPECT_EQ(transpiler.transpile(*arena.make<ast::Program>()), "");
  EXPECT_EQ(transpiler.transpile(tavro::ir::IRProgram{}), "");

  auto* sum = arena.make<ast::BinOp>(1, 1);
  sum->left = var(arena, "a");
  sum->op = arena.text("and");
  sum->right = literal(arena, std::monostate{});
  EXPECT_EQ(transpiler.transpile(sum, 3), "(a && null)");

  // A list of statements at a level, joined by line feeds.
  auto* brk = arena.make<ast::BreakStmt>();
  auto* print = arena.make<ast::Print>(1, 1);
  print->expr = var(arena, "a");
  EXPECT_EQ(transpiler.transpile(std::vector<ast::Node*>{brk, print}, 1), "    break;\n    console.log(a);");
}

TEST(JavaScriptEntry, NodesWithoutAFormAreUnsupported) {
  ast::Arena arena;
  auto* import = arena.make<ast::ImportStmt>(1, 1);
  import->module_path = arena.text("lib");
  auto* field = arena.make<ast::FieldDecl>(1, 1);
  field->name = arena.text("f");
  auto* switch_case = arena.make<ast::SwitchCase>(1, 1);
  auto* entry = arena.make<ast::DictEntry>(1, 1);
  auto* type = arena.make<ast::TypeRef>(1, 1);
  const std::vector<std::pair<ast::Node*, std::string>> cases{{import, "ImportStmt"},
                                                              {field, "FieldDecl"},
                                                              {switch_case, "SwitchCase"},
                                                              {entry, "DictEntry"},
                                                              {type, "TypeRef"}};
  for (const auto& [node, kind] : cases) {
    Transpiler transpiler;
    EXPECT_EQ(transpile_error([&] { transpiler.transpile(node); }), "Unsupported node: " + kind);
    // Also inside a program, where no partial text comes out.
    auto* program = arena.make<ast::Program>();
    auto* print = arena.make<ast::Print>(1, 1);
    print->expr = var(arena, "ok");
    program->statements = arena.list<ast::Node>({print, node});
    EXPECT_EQ(transpile_error([&] { transpiler.transpile(*program); }), "Unsupported node: " + kind);
  }
}

TEST(JavaScriptState, ProgramsReplaceAndRestoreKnownClassesAndResetTheSwitchCounter) {
  ast::Arena arena;
  Transpiler transpiler;
  auto* outer = arena.make<ast::Program>();
  outer->statements = arena.list<ast::Node>({class_decl(arena, "Outer")});
  auto* inner = arena.make<ast::Program>();
  inner->statements =
      arena.list<ast::Node>({class_decl(arena, "Inner"), empty_switch(arena), empty_switch(arena)});

  // A class name is known only while its own program is generated.
  auto* create = call(arena, var(arena, "Outer"));
  EXPECT_EQ(transpiler.transpile(create), "Outer()");
  transpiler.transpile(*outer);
  EXPECT_TRUE(transpiler.known_classes().empty());

  EXPECT_NE(transpiler.transpile(*inner).find("__tavro_switch_1"), std::string::npos);
  EXPECT_TRUE(transpiler.known_classes().empty());
  EXPECT_EQ(transpiler.switch_counter(), 2);
  // A statement outside a program continues the count; the next program starts again at 0.
  EXPECT_EQ(transpiler.transpile(empty_switch(arena), 0), "const __tavro_switch_2 = x;\n;");
  EXPECT_EQ(transpiler.transpile(*inner).find("__tavro_switch_2"), std::string::npos);

  // A failed program leaves its class names in place until the next program replaces them.
  auto* failing = arena.make<ast::Program>();
  failing->statements =
      arena.list<ast::Node>({class_decl(arena, "Outer"), arena.make<ast::ImportStmt>(1, 1)});
  EXPECT_THROW(transpiler.transpile(*failing), TranspileError);
  EXPECT_EQ(transpiler.known_classes(), (std::set<std::string, std::less<>>{"Outer"}));
  EXPECT_EQ(transpiler.transpile(create), "new Outer()");
}

TEST(JavaScriptCalls, WrongArgumentCountsRaiseTheTableMessages) {
  // The member table matches by name alone, so a program class's method with a table name and
  // another parameter count reaches these checks.
  const std::vector<std::tuple<std::string, int, std::string>> member_cases{
      {"split", 2, "split expects one argument"},
      {"join", 0, "join expects one argument"},
      {"replace", 1, "replace expects two arguments: old and new"},
      {"pad_left", 3, "pad_left expects one or two arguments"},
      {"pad_right", 0, "pad_right expects one or two arguments"},
      {"count", 2, "count expects one argument"},
      {"repeat", 0, "repeat expects one argument"},
      {"starts_with", 2, "starts_with expects one argument"},
      {"ends_with", 0, "ends_with expects one argument"},
      {"indexOf", 2, "indexOf expects one argument"},
      {"contains", 0, "contains expects one argument"},
      {"append", 2, "append expects one argument"},
      {"insert", 1, "insert expects two arguments"},
      {"removeAt", 0, "removeAt expects one argument"},
      {"extend", 2, "extend expects one argument"},
      {"pop", 1, "pop expects no arguments"},
      {"remove", 0, "remove expects one argument"},
      {"contains_key", 2, "contains_key expects one argument"},
      {"get", 3, "get expects one or two arguments"},
      {"merge", 0, "merge expects one argument"},
      {"put", 1, "put expects two arguments"},
      // Without any argument there is nothing to slice from.
      {"substring", 0, "substring expects one or two arguments"},
      {"slice", 0, "slice expects one or two arguments"},
  };
  for (const auto& [member, count, message] : member_cases) {
    ast::Arena arena;
    EXPECT_EQ(transpile_error([&] { expression_text(method_call(arena, var(arena, "o"), member, count)); }),
              message)
        << member << " with " << count;
  }

  const std::vector<std::tuple<std::string, int, std::string>> builtin_cases{
      {"len", 2, "len expects one argument"},
      {"random", 1, "random expects two arguments: min and max"},
      {"date", 2, "date expects three arguments: year, month, day"},
      {"datetime", 5, "datetime expects six arguments"},
      {"today", 1, "today expects no arguments"},
      {"now", 1, "now expects no arguments"},
  };
  for (const auto& [name, count, message] : builtin_cases) {
    ast::Arena arena;
    std::vector<ast::Node*> args;
    for (int i = 0; i < count; ++i) args.push_back(literal(arena, ast::BigInteger{arena.text("1")}));
    EXPECT_EQ(transpile_error([&] { expression_text(call(arena, var(arena, name), args)); }), message);
  }

  // Extra arguments of a form that shows fewer are dropped, as the tables say.
  ast::Arena arena;
  EXPECT_EQ(expression_text(method_call(arena, var(arena, "s"), "substring", 3)), "s.slice(0, 1)");
  EXPECT_EQ(expression_text(method_call(arena, var(arena, "s"), "upper", 2)), "s.toUpperCase()");
}

TEST(JavaScriptLiterals, StringLiteralsDenoteExactlyTheirTextInNode) {
  // Each text goes through the generator and back out of node as UTF-16 code units.
  const std::vector<std::u32string> texts{
      U"plain",
      U"both \"quotes\" and 'single' \\ backslash",
      U"\t\n\r\x01\x1f\x7f",
      U"\x80\x85\xa0\xad\xff",
      U"\u200b\u2028\u2029\ufeff\ue000\uffff",
      U"\U0001F600\U000E0001\U0010FFFF",
      U"ünïcödé €",
      U"\xd800 lone \xdfff surrogates",
      U"${not} `template`",
  };
  ast::Arena arena;
  std::string js;
  std::string expected;
  for (const auto& text : texts) {
    std::string utf8;
    for (char32_t c : text) tavro::codegen::shared::append_utf8(utf8, c);
    const std::string literal_text = expression_text(literal(arena, utf8));
    // Always double quotes, with no raw line break inside.
    EXPECT_EQ(literal_text.front(), '"');
    EXPECT_EQ(literal_text.find('\n'), std::string::npos);
    js += "{ const s = " + literal_text +
          "; console.log(Array.from({length: s.length}, (_, i) => s.charCodeAt(i)).join(\",\")); }\n";
    std::string units;
    for (char32_t c : text) {
      auto add = [&](unsigned unit) { units += (units.empty() ? "" : ",") + std::to_string(unit); };
      if (c > 0xFFFF) {
        add(0xD800 + ((c - 0x10000) >> 10));
        add(0xDC00 + ((c - 0x10000) & 0x3FF));
      } else {
        add(c);
      }
    }
    expected += units + "\n";
  }
  const ToolResult run = run_node(js);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, expected);

  EXPECT_EQ(expression_text(literal(arena, std::string("a\"b'c\\"))), R"("a\"b'c\\")");
  EXPECT_EQ(expression_text(literal(arena, std::string("\xF0\x9F\x98\x80\xE2\x80\x8B"))), "\"😀\\u200b\"");
}

// Float literals repeated in one text, more distinct values than the generator remembers texts
// for: each is written exactly as the formatter writes it alone.
TEST(JavaScriptLiterals, RepeatedFloatsAreWrittenAsWhenAlone) {
  ast::Arena arena;
  std::vector<double> values = {0.0, -0.0, 1.0, 0.1, 1e16, 1.5e-05, 5e-324, -2.5, std::nan(""), -HUGE_VAL};
  for (int i = 0; i < 100; ++i) values.push_back(static_cast<double>(i * 7919 % 100000) / 64.0);
  std::vector<ast::Node*> args;
  std::string expected = "f(";
  for (int round = 0; round < 3; ++round) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      const double value = values[round == 1 ? values.size() - 1 - i : i];
      if (!args.empty()) expected += ", ";
      args.push_back(literal(arena, value));
      expected += tavro::codegen::shared::float_literal_text(value);
    }
  }
  EXPECT_EQ(expression_text(call(arena, var(arena, "f"), args)), expected + ")");
}

TEST(JavaScriptLiterals, NumbersAndTheNonFiniteFloat) {
  ast::Arena arena;
  EXPECT_EQ(expression_text(literal(arena, ast::BigInteger{arena.text("000120")})), "120");
  EXPECT_EQ(expression_text(literal(arena, 2.0)), "2.0");
  EXPECT_EQ(expression_text(literal(arena, 1e16)), "1e+16");
  // A float literal too large for a double: a literal that JavaScript reads as Infinity, and that
  // no program name can hide.
  auto* infinite = literal(arena, std::numeric_limits<double>::infinity());
  EXPECT_EQ(expression_text(infinite), "1e999");
  auto* print = arena.make<ast::Print>(1, 1);
  print->expr = infinite;
  auto* program = arena.make<ast::Program>();
  program->statements = arena.list<ast::Node>({print});
  EXPECT_EQ(run_node(Transpiler().transpile(*program)).out, "Infinity\n");
}

TEST(JavaScriptCalls, RepeatedReceiversStayLinearAndEvaluateCorrectly) {
  // `last` writes its receiver twice; a chain of them must neither double the text per level nor
  // change the result.
  ast::Arena arena;
  ast::Node* chain = var(arena, "xs");
  const int depth = 60;
  for (int i = 0; i < depth; ++i) chain = method_call(arena, chain, "last", 0);
  const std::string text = expression_text(chain);
  EXPECT_LT(text.size(), 200000u);
  EXPECT_NE(text.find("((__tavro_r0) => "), std::string::npos);

  const std::string js = "let xs = 7;\nfor (let i = 0; i < " + std::to_string(depth) +
                         "; i++) xs = [0, xs];\nconsole.log(" + text + ");";
  const ToolResult run = run_node(js);
  EXPECT_EQ(run.out, "7\n") << run.err;

  // Short receivers keep the repeated form.
  EXPECT_EQ(expression_text(method_call(arena, var(arena, "xs"), "last", 0)), "xs[xs.length - 1]");
}

TEST(JavaScriptCalls, ProgramMethodsNamedLikeBuiltInMethodsAreMethodCalls) {
  // The analyzer resolves each call, so a method of a program class is called as a method
  // whatever its name and parameter count, and a built-in method keeps its form.
  const std::string text_class =
      "class Text {\n"
      "    func split(a: string, b: string): string { return a + b; }\n"
      "    func substring(): string { return \"x\"; }\n"
      "    func size(): int { return 1; }\n"
      "}\n"
      "let t = Text();\n";
  const std::vector<std::pair<std::string, std::string>> cases{
      {"print(t.substring());", "console.log(t.substring());"},
      {"print(t.split(\"a\", \"b\"));", "console.log(t.split(\"a\", \"b\"));"},
      {"print(t.size());", "console.log(t.size());"},
      {"print(t.size() + len(\"ab\"));", "console.log((t.size() + (\"ab\").length));"},
  };
  for (const auto& [line, expected] : cases) {
    const std::string text = build_js(text_class + line);
    EXPECT_NE(text.find(expected), std::string::npos) << text;
  }
}
