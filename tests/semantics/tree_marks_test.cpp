// The two marks the analyzer leaves on the tree reach the generated programs: bare field names
// become fields of the current object, bare method calls become calls on it. Each program runs
// under both targets.
#include <gtest/gtest.h>

#include "semantic_cases.hpp"

using tavro::testing::run_output;

namespace {

void expect_output_on_both_targets(const std::string& source, const std::string& expected) {
  for (const char* target : {"python", "javascript"}) {
    SCOPED_TRACE(target);
    EXPECT_EQ(run_output(source, target), expected);
  }
}

}  // namespace

TEST(TreeMarks, FieldNamesAndMethodCallsUseTheCurrentObject) {
  expect_output_on_both_targets(
      "class Counter {\n"
      "    let count: int = 0;\n"
      "    const step: int = 2;\n"
      "    let start: int = step + 1;\n"  // a field initialiser reading another field
      "    func tick(): int { count += step; return count; }\n"
      "    func twice(): int { tick(); return tick(); }\n"
      "}\n"
      "func main() {\n"
      "    let c = Counter();\n"
      "    print(c.twice());\n"
      "    print(c.start);\n"
      "}",
      "4\n3\n");
}

TEST(TreeMarks, ParametersAndLocalsHideFields) {
  expect_output_on_both_targets(
      "class Box {\n"
      "    let size: int = 1;\n"
      "    func grow(size: int): int { return size + this.size; }\n"
      "    func local(): int { let size = 100; return size; }\n"
      "    func field(): int { return size; }\n"
      "}\n"
      "let b = Box();\n"
      "print(b.grow(10));\n"
      "print(b.local());\n"
      "print(b.field());",
      "11\n100\n1\n");
}

TEST(TreeMarks, InheritedFieldsAndMethods) {
  expect_output_on_both_targets(
      "class Animal {\n"
      "    let name: string = \"animal\";\n"
      "    constructor(n: string) { name = n; }\n"
      "    func describe(): string { return \"I am \" + name; }\n"
      "}\n"
      "class Dog extends Animal {\n"
      "    func speak(): string { return describe() + \", woof from \" + name; }\n"
      "}\n"
      "let d = Dog(\"rex\");\n"
      "print(d.speak());",
      "I am rex, woof from rex\n");
}

TEST(TreeMarks, FunctionsWinOverMethodsOfTheSameName) {
  expect_output_on_both_targets(
      "func label(): string { return \"function\"; }\n"
      "class A {\n"
      "    func label(): string { return \"method\"; }\n"
      "    func show(): string { return label() + \"/\" + this.label(); }\n"
      "}\n"
      "print(A().show());",
      "function/method\n");
}

TEST(TreeMarks, RewrittenCallsInsideCompoundTargets) {
  // The target of a compound assignment is typed twice; the rewrite and marks still hold once.
  expect_output_on_both_targets(
      "class Grid {\n"
      "    let cells: list<int> = [0, 0, 0];\n"
      "    func at(): int { return 1; }\n"
      "    func bump() { cells[at()] += 5; cells[at()]++; }\n"
      "}\n"
      "let g = Grid();\n"
      "g.bump();\n"
      "print(g.cells[1]);",
      "6\n");
}
