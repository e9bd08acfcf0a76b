// The IR: the record handed from analysis to code generation. It holds the program's statements
// (copied from the analysed tree, with the analyzer's marks) together with what the analyzer
// found out about them (semantics::Facts: each expression's type, what each call and member
// resolves to), and the facts about the whole program that both generators need, worked out once.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "frontend/ast/ast.hpp"
#include "semantics/facts.hpp"

namespace tavro::ir {

// What the generators need to know of one program class.
struct ClassInfo {
  const ast::ClassDecl* decl = nullptr;
  std::optional<std::string> base;
  // The parameter count of the class's own constructor; absent without one.
  std::optional<std::size_t> constructor_params;
  // The nearest class of its chain (itself included) that has a constructor; absent when none has.
  std::optional<std::string> constructor_owner;
};

struct IRProgram {
  // Owns the statements (copied, or the analysed tree's own taken over with its arena).
  std::unique_ptr<ast::Arena> arena = std::make_unique<ast::Arena>();
  std::vector<ast::Node*> statements;
  std::optional<std::string> source_path;
  // The analyzer's facts; nodes of `statements` hold their indexes. Empty for a tree that was
  // lowered without analysis (the generators then take calls by their names).
  semantics::Facts facts;
  // The program's top-level classes by name.
  ast::NameTable<ClassInfo> classes;
  // The top-level statements in the order the generated text gives them (statement_order).
  std::vector<ast::Node*> order;
  // True when the program declares a top-level function `main`.
  bool has_main = false;
};

// The top-level statements in the order the generated text gives them: when some function or class
// is referred to above its declaration, the function and class declarations come first (each base
// class before the classes derived from it), then the other statements; otherwise source order.
std::vector<ast::Node*> statement_order(std::span<ast::Node* const> statements);

// True when a `continue` of a loop with this body stands inside the try or catch block of a try
// that has a finally (outside nested loops): the finally must then run before the loop's update.
bool continue_runs_finally(std::span<ast::Node* const> body);

// Copies the analysed program's statements (with the analyzer's marks) into a new IRProgram,
// with the analyzer's facts and the program-wide facts.
IRProgram lower_to_ir(const ast::Program& program, std::optional<std::string> source_path = std::nullopt);
IRProgram lower_to_ir(const ast::Program& program, semantics::Facts facts,
                      std::optional<std::string> source_path = std::nullopt);
// Takes the analysed program over with the arena that owns its nodes, copying nothing: for a build
// that has no further use for the tree.
IRProgram lower_to_ir(const ast::Program& program, std::unique_ptr<ast::Arena> arena, semantics::Facts facts,
                      std::optional<std::string> source_path = std::nullopt);

}  // namespace tavro::ir
