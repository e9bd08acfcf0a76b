// JavaScript (Node.js) generation: an IR program (or a Program) in, JavaScript program text out.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "codegen/shared/locations.hpp"
#include "frontend/ast/ast.hpp"
#include "ir/ir.hpp"
#include "semantics/facts.hpp"

namespace tavro::codegen::javascript {

// What the generator knows of the program's classes, so that constructor arguments reach the
// right constructor (see classes.cpp).
struct ClassInfo {
  std::optional<std::string> base;
  // The parameter count of the class's own constructor; absent without one.
  std::optional<std::size_t> constructor_params;
  // The nearest ancestor that has a constructor of its own; absent when none has.
  std::optional<std::string> constructor_ancestor;
  // True when a derived class with a constructor of its own reaches this class's constructor,
  // which takes parameters, through "super();" without arguments.
  bool reached_without_arguments = false;
};
using ClassTable = std::map<std::string, ClassInfo, std::less<>>;

// The names of a program that the generator must keep apart: its top-level functions and classes,
// and the fields of its classes. A variable or parameter named like a function or class is written
// "__tavro_var_{name}" (in JavaScript a `let` or parameter of that name would hide the function or
// class from its calls); a method named like a field of some class is written
// "__tavro_method_{name}" (the instance's own field would hide the method).
struct ProgramNames {
  std::unordered_set<std::string_view> callables;
  std::unordered_set<std::string_view> field_names;
};

// The generator. Two pieces of state outlive a single call: the names of the program's classes
// (a call of one of them is written with `new`) and the counter that numbers switch temporaries.
// A program replaces both when its generation starts and puts the class names back when it ends;
// a statement or expression generated on its own uses them as they stand and continues the count.
class Transpiler {
 public:
  std::string transpile(const ir::IRProgram& program);
  // The same text, and in `locations` the node each of its lines was written for.
  std::string transpile(const ir::IRProgram& program, codegen::LocationTable& locations);
  std::string transpile(const ast::Program& program);
  // A Program gives the whole program text, a statement its text at level `indent`, an expression
  // its text (the level is ignored), and no node the empty text. Raises TranspileError.
  std::string transpile(const ast::Node* node, int indent = 0);
  // The statements at level `indent`, joined by line feeds, leaving out texts that are only
  // white space.
  std::string transpile(std::span<ast::Node* const> statements, int indent = 0);

  const std::set<std::string, std::less<>>& known_classes() const { return known_classes_; }
  long switch_counter() const { return switch_counter_; }

 private:
  std::string program_text(std::span<ast::Node* const> statements, std::span<ast::Node* const> order,
                           const semantics::Facts* facts, codegen::LocationTable* locations,
                           std::size_t expected_size = 0);
  std::string statements_text(std::span<ast::Node* const> statements, int indent,
                              const semantics::Facts* facts, std::set<std::string>& needs,
                              codegen::LocationTable* locations, std::size_t expected_size = 0);

  std::set<std::string, std::less<>> known_classes_;
  // What the constructors of the program's classes take and pass on to their bases; replaced
  // and restored together with `known_classes_`.
  ClassTable classes_;
  long switch_counter_ = 0;
  // The current program's function, class and field names; replaced with `classes_`.
  ProgramNames names_;
};

// Each call is a generation of its own, with a fresh Transpiler: nothing carries over.
std::string transpile(const ir::IRProgram& program);
std::string transpile(const ir::IRProgram& program, codegen::LocationTable& locations);
std::string transpile(const ast::Program& program);
std::string transpile(const ast::Node* node, int indent = 0);
std::string transpile(std::span<ast::Node* const> statements, int indent = 0);

}  // namespace tavro::codegen::javascript
