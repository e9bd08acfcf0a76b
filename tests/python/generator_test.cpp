// The generator's state, errors and program-level rules, on trees built by hand and on small
// programs through the pipeline.
#include <gtest/gtest.h>

#include "cli/pipeline.hpp"
#include "codegen/python/transpiler.hpp"
#include "codegen/transpile_error.hpp"
#include "python_run.hpp"
#include "trees.hpp"

namespace ast = tavro::ast;
namespace py = tavro::codegen::python;
using tavro::codegen::TranspileError;
using tavro::testing::run_python_text;
using tavro::testing::Trees;

namespace {

std::string python_of(const std::string& source) {
  return tavro::cli::build_code(source, std::nullopt, "python");
}

std::string error_of(const ast::Node* node) {
  try {
    py::transpile(node);
  } catch (const TranspileError& error) {
    return error.what();
  }
  return "<no error>";
}

}  // namespace

TEST(PythonProgram, EmptyProgramAndMainGuard) {
  EXPECT_EQ(python_of(""), "");
  EXPECT_EQ(python_of("class C { func main() {} }"), "class C:\n    def main(self):\n        pass");
  EXPECT_EQ(python_of("func main() {}"), "def main():\n    pass\n\nif __name__ == \"__main__\":\n    main()");
}

TEST(PythonProgram, PreludeFollowsTheCalledNamesWherePresentInTheTree) {
  // A call standing only in an else-if condition still brings its import.
  const std::string elif_only = python_of("if (false) {} else if (sqrt(4) > 1) { print(1); }");
  EXPECT_TRUE(elif_only.starts_with("import math\n\nif False:\n")) << elif_only;
  const std::string three = python_of("print(floor(1.5)); print(today()); print(type_of(1));");
  EXPECT_TRUE(
      three.starts_with("import math\n\nimport datetime as _tavro_datetime\n\n"
                        "def __tavro_type_of(value):\n"))
      << three;
  EXPECT_NE(three.find("    return type(value).__name__\n\nprint(math.floor(1.5))"), std::string::npos);
  // A method called by name on an object contributes nothing.
  EXPECT_EQ(python_of("class C { func sqrt(): int { return 1; } } print(C().sqrt());"),
            "class C:\n    def sqrt(self):\n        return 1\nprint(C().sqrt())");
}

TEST(PythonProgram, SwitchCounterStartsAgainForEveryProgram) {
  const std::string source = "switch (1) { default: print(1); } switch (2) {}";
  const std::string first = python_of(source);
  EXPECT_EQ(first, "__tavro_switch_0 = 1\nif True:\n    print(1)\n__tavro_switch_1 = 2\npass");
  EXPECT_EQ(python_of(source), first);

  // A piece outside a program is a generation of its own: nothing carries over between calls.
  Trees t;
  auto* lone = t.arena.make<ast::SwitchStmt>();
  lone->value = t.integer("3");
  EXPECT_EQ(py::transpile(lone, 1), "    __tavro_switch_0 = 3\n    pass");
  EXPECT_EQ(py::transpile(lone, 1), "    __tavro_switch_0 = 3\n    pass");
}

TEST(PythonProgram, NodesWithoutAFormAndArityErrors) {
  Trees t;
  EXPECT_EQ(error_of(t.arena.make<ast::ImportStmt>()), "Nodo no soportado: ImportStmt");
  EXPECT_EQ(error_of(t.field("x")), "Nodo no soportado: FieldDecl");
  EXPECT_EQ(error_of(t.arena.make<ast::DictEntry>()), "Nodo no soportado: DictEntry");
  EXPECT_EQ(error_of(t.arena.make<ast::SwitchCase>()), "Nodo no soportado: SwitchCase");
  EXPECT_EQ(py::transpile(static_cast<const ast::Node*>(nullptr)), "");

  struct Case {
    std::string callee;
    int args;
    std::string message;
  };
  const std::vector<Case> builtins = {
      {"random", 1, "random expects two arguments: min and max"},
      {"date", 2, "date expects three arguments: year, month, day"},
      {"datetime", 5, "datetime expects six arguments"},
      {"today", 1, "today expects no arguments"},
      {"now", 1, "now expects no arguments"},
  };
  const std::vector<Case> members = {
      {"join", 2, "join expects one argument"},
      {"replace", 1, "replace expects two arguments: old and new"},
      {"pad_left", 0, "pad_left expects 1 or 2 arguments: width[, fill]"},
      {"pad_right", 3, "pad_right expects 1 or 2 arguments: width[, fill]"},
      {"count", 0, "count expects one argument"},
      {"repeat", 2, "repeat expects one argument"},
      {"contains", 0, "contains expects one argument"},
      {"insert", 1, "insert expects two arguments: index and value"},
      {"removeAt", 0, "removeAt expects one argument"},
      {"extend", 2, "extend expects one argument"},
      {"remove", 0, "remove expects one argument"},
      {"contains_key", 2, "contains_key expects one argument"},
      {"merge", 0, "merge expects one argument"},
      {"put", 1, "put expects two arguments"},
      // These forms read their first argument: without one they stop instead.
      {"substring", 0, "substring expects at least one argument"},
      {"slice", 0, "slice expects at least one argument"},
      {"indexOf", 0, "indexOf expects at least one argument"},
  };
  const auto args = [&](int count) {
    std::vector<ast::Node*> list;
    for (int i = 0; i < count; ++i) list.push_back(t.integer(std::to_string(i)));
    return list;
  };
  for (const Case& c : builtins) EXPECT_EQ(error_of(t.call(c.callee, args(c.args))), c.message);
  for (const Case& c : members) {
    EXPECT_EQ(error_of(t.method(t.var("o"), c.callee, args(c.args))), c.message);
  }
}

// The member table matches by name alone, so a program class's method named like a table entry
// takes the table's form, and its arity error stops the build.
TEST(PythonProgram, ClassMethodsNamedLikeBuiltInMethodsAreMethodCalls) {
  EXPECT_EQ(python_of("class J { func join(a: int, b: int): int { return a; } }\n"
                      "print(J().join(1, 2));"),
            "class J:\n    def join(self, a, b):\n        return a\nprint(J().join(1, 2))");
  EXPECT_EQ(python_of("class S { func size(): int { return 5; } } print(S().size());"),
            "class S:\n    def size(self):\n        return 5\nprint(S().size())");
}

// Forms that repeat their receiver or argument evaluate one with effects once, and nesting them
// grows the text linearly, not exponentially.
TEST(PythonProgram, RepeatingFormsEvaluateCallsOnceAndStayLinear) {
  std::string nested = "0";
  for (int i = 0; i < 40; ++i) nested = "xs().indexOf(" + nested + ")";
  const std::string source =
      "let n = 0;\nfunc xs(): list<int> { n += 1; return [0, 3]; }\n"
      "print(" +
      nested +
      ");\nprint(n);\nprint(str(xs().indexOf(3)).to_bool());\n"
      "let d: dict<string, int> = {\"a\": 1};\nd.remove(\"a\");\nprint(d);\n"
      "print(\" yes \".to_bool());\nprint(n);\n";
  const std::string text = python_of(source);
  EXPECT_LT(text.size(), 400 * 40u);  // about 200 characters a level; doubling would be 2^40
  const auto run = run_python_text(text);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "0\n40\nTrue\n{}\nTrue\n41\n");
}

// Assignments in a function reach the top-level variable, unless a parameter or a declaration
// in an enclosing block of the function stands for the name.
TEST(PythonProgram, FunctionsAssignTopLevelVariables) {
  const std::string text = python_of(
      "let a = 1;\nlet b = 2;\nlet c = 3;\n"
      "func f(c: int) {\n"
      "  a += 10;\n"
      "  if (true) { let b = 0; b = 5; }\n"
      "  c = 99;\n"
      "  for (let i = 0; i < 1; i++) { a = a + 1; }\n"
      "}\n"
      "class K { func m() { b = b * 7; } }\n"
      "f(0);\nK().m();\nprint(a);\nprint(b);\nprint(c);\n");
  EXPECT_NE(text.find("def f(c):\n    global a\n"), std::string::npos) << text;
  EXPECT_NE(text.find("    def m(self):\n        global b\n"), std::string::npos) << text;
  const auto run = run_python_text(text);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "12\n14\n3\n");
}
