// Scopes, constants, assignability with classes, inherited fields and constructors, type names.
#include <gtest/gtest.h>

#include "semantic_cases.hpp"

using tavro::testing::expect_semantics;
using tavro::testing::expect_types;

TEST(Scopes, RedeclarationOnlyInTheSameScope) {
  expect_semantics({
      {"let x = 1;\nlet x = 2;", "Line 2, column 5: Redeclaration of 'x' in the same scope"},
      {"const x = 1;\nlet x = 2;", "Line 2, column 5: Redeclaration of 'x' in the same scope"},
      // An inner block may hide an outer name, and inside it the inner type counts.
      {"let x = 1;\nif (true) { let x = \"s\"; let n: int = x; }",
       "Line 2, column 30: Cannot initialize 'n' of type int with string"},
      {"let x = 1;\nif (true) { let x = \"s\"; }\nlet n: int = x;", ""},
  });
  expect_types({{"let x = 1;\nwhile (true) { let x = 2.5; print(x); }", "x", "int"}});
}

TEST(Scopes, UndeclaredNamesAndConstants) {
  expect_semantics({
      {"print(y);", "Line 1, column 7: Undeclared variable: 'y'"},
      {"y = 1;", "Line 1, column 1: Undeclared variable: 'y'"},
      // A constant cannot be assigned even with a value of its own type.
      {"const k: int = 1;\nk = 1;", "Line 2, column 1: Cannot assign to const variable: 'k'"},
      {"const k = 1;\nk += 1;", "Line 2, column 1: Cannot assign to const variable: 'k'"},
  });
}

TEST(Scopes, AssignmentKeepsTheDeclaredType) {
  expect_semantics({
      {"let f: float = 1.5;\nf = 2;", ""},
      {"let i: int = 1;\ni = 2.5;", "Line 2, column 1: Cannot assign float to variable 'i' of type int"},
      {"let s: string = \"a\";\ns = null;",
       "Line 2, column 1: Cannot assign null to variable 's' of type string"},
      {"let xs: list<int> = [1];\nxs = null;\nlet m: dict<string, int> = {};\nm = null;", ""},
  });
  // An int stored into a float variable leaves it a float.
  expect_types({{"let f: float = 1.5;\nf = 2;", "f", "float"}});
}

TEST(ClassRegistry, NullAndSubclassesFitClassTypes) {
  const std::string animals =
      "class Animal { let name: string = \"a\"; }\n"
      "class Dog extends Animal { func bark(): string { return \"woof\"; } }\n";
  expect_semantics({
      {animals + "let a: Animal = null;", ""},
      {animals + "let n: int = null;", "Line 3, column 5: Cannot initialize 'n' of type int with null"},
      {animals + "let a: Animal = Dog();", ""},
      {animals + "let d: Dog = Animal();", "Line 3, column 5: Cannot initialize 'd' of type Dog with Animal"},
      {animals + "func pet(a: Animal) { print(a.name); }\npet(Dog());", ""},
      {animals + "func walk(d: Dog) { print(d.bark()); }\nwalk(Animal());",
       "Line 4, column 1: Incompatible argument in 'walk': expected Dog but got Animal"},
      // A grandchild fits its grandparent.
      {animals + "class Puppy extends Dog { }\nlet a: Animal = Puppy();", ""},
  });
}

TEST(ClassRegistry, InheritedFieldsMethodsAndConstructors) {
  const std::string chain =
      "class A { let x: int = 1; constructor(a: int, b: string) { } }\n"
      "class B extends A { }\n"
      "class C extends B { }\n";
  expect_semantics({
      // A field of the grandparent is found from the grandchild.
      {chain + "let s: string = C(1, \"b\").x;",
       "Line 4, column 5: Cannot initialize 's' of type string with int"},
      // A field of the same name in the parent hides it.
      {"class A { let x: int = 1; }\nclass B extends A { let x: string = \"s\"; }\nclass C extends B { }\n"
       "let n: int = C().x;",
       "Line 4, column 5: Cannot initialize 'n' of type int with string"},
      // A class without a constructor of its own takes the nearest ancestor's.
      {chain + "let c = C(1, \"b\");", ""},
      {chain + "let c = C();", "Line 4, column 9: Incorrect number of arguments for class 'C': 0 != 2"},
      {"class A { }\nlet a = A(1);", "Line 2, column 9: Incorrect number of arguments for class 'A': 1 != 0"},
      // Methods are inherited; the nearest declaration wins.
      {"class A { func f(): int { return 1; } }\nclass B extends A { func f(): string { return \"s\"; } }\n"
       "let n: int = B().f();",
       "Line 3, column 5: Cannot initialize 'n' of type int with string"},
      {"class A { func f(): int { return 1; } }\nclass B extends A { }\nlet n: int = B().f();", ""},
  });
}

TEST(ClassRegistry, TypeNamesThatNameNoClass) {
  expect_semantics({
      // An unknown type name is a class type of that name: only itself and any fit it.
      {"let g: Ghost = 1;", "Line 1, column 5: Cannot initialize 'g' of type Ghost with int"},
      {"let g: Ghost = null;", "Line 1, column 5: Cannot initialize 'g' of type Ghost with null"},
      {"func f(g: Ghost) { }\nlet a: any = 1;\nf(a);", ""},
      // Nested container types are converted all the way down.
      {"let m: dict<string, list<float>> = {\"a\": [1]};",
       "Line 1, column 5: Cannot initialize 'm' of type dict<string, list<float>> with dict<string, "
       "list<int>>"},
  });
}
