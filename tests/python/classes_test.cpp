// Classes on trees built by hand with the analyzer's marks set: the initialiser's text, and
// inheritance behaving as the language says when the program runs.
#include <gtest/gtest.h>

#include "codegen/python/transpiler.hpp"
#include "python_run.hpp"
#include "trees.hpp"

namespace py = tavro::codegen::python;
using tavro::testing::run_python_text;
using tavro::testing::Trees;

TEST(PythonClasses, InitialiserFieldLinesPassAndMethods) {
  Trees t;
  auto* counter = t.class_decl(
      "Counter", std::nullopt, {t.field("count", t.integer("0")), t.field("label")},
      t.constructor(t.params({"start"}), {t.assign(t.var("count", true), t.var("start"))}),
      {t.method_decl("tick", {},
                     {t.compound(t.var("count", true), "+", t.integer("1")), t.ret(t.var("count", true))}),
       t.method_decl("noop", t.params({"a", "b"}), {})});
  auto* empty = t.class_decl("Empty", std::nullopt, {}, nullptr, {});
  auto* bare_ctor = t.class_decl("Bare", std::nullopt, {}, t.constructor({}, {}), {});
  auto* fields_only = t.class_decl("Point", std::nullopt, {t.field("x", t.integer("1"))}, nullptr, {});
  EXPECT_EQ(py::transpile(*t.program({counter, empty, bare_ctor, fields_only})),
            "class Counter:\n"
            "    def __init__(self, start):\n"
            "        self.count = 0\n"
            "        self.label = None\n"
            "        self.count = start\n"
            "\n"
            "    def tick(self):\n"
            "        self.count += 1\n"
            "        return self.count\n"
            "\n"
            "    def noop(self, a, b):\n"
            "        pass\n"
            "class Empty:\n"
            "    pass\n"
            "class Bare:\n"
            "    def __init__(self):\n"
            "        pass\n"
            "class Point:\n"
            "    def __init__(self):\n"
            "        self.x = 1");
}

// A derived class keeps its base class's fields, and creation arguments reach the base
// initialiser when the derived class has no constructor of its own.
TEST(PythonClasses, DerivedInstancesHaveTheirBaseFields) {
  Trees t;
  // class Animal { let name: string; let legs: int = 4; constructor(n) { name = n; } }
  auto* animal =
      t.class_decl("Animal", std::nullopt, {t.field("name"), t.field("legs", t.integer("4"))},
                   t.constructor(t.params({"n"}), {t.assign(t.var("name", true), t.var("n"))}),
                   {t.method_decl("describe", {},
                                  {t.ret(t.binary(t.call("str", {t.var("name", true)}), "+",
                                                  t.call("str", {t.var("legs", true)})))})});
  // class Dog extends Animal { let tricks: int = 2; }   (no constructor: Dog("rex"))
  auto* dog = t.class_decl("Dog", "Animal", {t.field("tricks", t.integer("2"))}, nullptr, {});
  // class Bird extends Animal { let wings: int = 2; constructor() { legs = 2; } }
  auto* bird = t.class_decl("Bird", "Animal", {t.field("wings", t.integer("2"))},
                            t.constructor({}, {t.assign(t.var("legs", true), t.integer("2"))}), {});
  // class Base0 { let id: int = 7; constructor() { print("base"); } }  class Kid extends Base0 {
  // constructor(x) { print(id + x); } }
  auto* base0 = t.class_decl("Base0", std::nullopt, {t.field("id", t.integer("7"))},
                             t.constructor({}, {t.print(t.text("base"))}), {});
  auto* kid = t.class_decl(
      "Kid", "Base0", {},
      t.constructor(t.params({"x"}), {t.print(t.binary(t.var("id", true), "+", t.var("x")))}), {});
  auto* pup = t.class_decl("Pup", "Dog", {}, nullptr, {});
  auto* main = t.func("main", {},
                      {t.let("d", t.call("Dog", {t.text("rex")})), t.print(t.method(t.var("d"), "describe")),
                       t.print(t.member(t.var("d"), "tricks")), t.let("b", t.call("Bird")),
                       t.print(t.method(t.var("b"), "describe")), t.print(t.member(t.var("b"), "wings")),
                       t.expr_stmt(t.call("Kid", {t.integer("1")})),
                       t.print(t.member(t.call("Pup", {t.text("tiny")}), "legs"))});
  const std::string text = py::transpile(*t.program({animal, dog, bird, base0, kid, pup, main}));
  EXPECT_NE(text.find("class Dog(Animal):\n"
                      "    def __init__(self, *__tavro_args):\n"
                      "        super().__init__(*__tavro_args)\n"
                      "        self.tricks = 2\n"),
            std::string::npos)
      << text;
  // Animal's initialiser needs an argument that Bird's constructor cannot give it.
  EXPECT_NE(text.find("    def _tavro_init_fields(self):\n"
                      "        self.name = None\n"
                      "        self.legs = 4\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("class Bird(Animal):\n"
                      "    def __init__(self):\n"
                      "        super()._tavro_init_fields()\n"
                      "        self.wings = 2\n"
                      "        self.legs = 2\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("class Kid(Base0):\n"
                      "    def __init__(self, x):\n"
                      "        super().__init__()\n"
                      "        print((self.id + x))\n"),
            std::string::npos)
      << text;
  const auto run = run_python_text(text);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "rex4\n2\nNone2\n2\nbase\n8\n4\n");
}
