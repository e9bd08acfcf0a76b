// The order in which the generated text gives the top-level statements.
//
// The language lets a program call a function, create an instance of a class or derive from a
// class before the declaration of that function or class, while Python binds a `def` or `class`
// only when the module reaches it, and JavaScript's classes cannot be used before their
// declaration either. A program that refers to a top-level function or class before
// its declaration is therefore written with its function and class declarations first (in their
// own order, each base class before the classes derived from it), followed by its other
// statements in their order. Moving a declaration earlier changes nothing else: defining a
// function or class evaluates none of the program's expressions (field initial values run when
// an instance is made), and a top-level variable that shares a function's or class's name gets a
// name of its own in the generated text.
// Every other program keeps its statements exactly in source order.
#include <unordered_map>
#include <unordered_set>

#include "ir/ir.hpp"

namespace tavro::ir {
namespace {

const ast::Text* declared_name(const ast::Node* node) {
  if (node == nullptr) return nullptr;
  if (const auto* function = node->as<ast::FuncDecl>()) return &function->name;
  if (const auto* cls = node->as<ast::ClassDecl>()) return &cls->name;
  return nullptr;
}

// True when some top-level function or class is named (called, created, derived from, or merely
// written) in a statement that comes before its declaration.
bool has_forward_reference(const std::vector<ast::Node*>& statements) {
  std::unordered_map<std::string_view, std::size_t> declared_at;
  for (std::size_t i = 0; i < statements.size(); ++i) {
    if (const ast::Text* name = declared_name(statements[i])) declared_at.emplace(*name, i);
  }
  if (declared_at.empty()) return false;
  const auto refers_forward = [&](std::string_view name, std::size_t position) {
    const auto found = declared_at.find(name);
    return found != declared_at.end() && found->second > position;
  };
  std::vector<ast::Node*> stack;
  for (std::size_t i = 0; i < statements.size(); ++i) {
    bool forward = false;
    ast::walk(statements[i], stack, [&](ast::Node* node) {
      if (const auto* var = node->as<ast::Var>()) {
        forward = forward || refers_forward(var->name, i);
      } else if (const auto* cls = node->as<ast::ClassDecl>(); cls && cls->base_class) {
        forward = forward || refers_forward(*cls->base_class, i);
      }
    });
    if (forward) return true;
  }
  return false;
}

}  // namespace

std::vector<ast::Node*> statement_order(const std::vector<ast::Node*>& statements) {
  if (!has_forward_reference(statements)) return statements;

  std::unordered_map<std::string_view, ast::ClassDecl*> classes;
  for (ast::Node* node : statements) {
    if (auto* cls = node == nullptr ? nullptr : node->as<ast::ClassDecl>()) classes.emplace(cls->name, cls);
  }
  std::vector<ast::Node*> ordered;
  ordered.reserve(statements.size());
  std::unordered_set<const ast::Node*> placed;
  for (ast::Node* node : statements) {
    if (declared_name(node) == nullptr || placed.contains(node)) continue;
    // The base chain first, most distant base first; a cycle (which the analyzer rejects) or an
    // unknown base ends the chain.
    std::vector<ast::Node*> chain{node};
    std::unordered_set<const ast::Node*> on_chain{node};
    for (auto* cls = node->as<ast::ClassDecl>(); cls != nullptr && cls->base_class;) {
      const auto found = classes.find(*cls->base_class);
      if (found == classes.end() || placed.contains(found->second) ||
          !on_chain.insert(found->second).second) {
        break;
      }
      chain.push_back(found->second);
      cls = found->second;
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      placed.insert(*it);
      ordered.push_back(*it);
    }
  }
  for (ast::Node* node : statements) {
    if (declared_name(node) == nullptr) ordered.push_back(node);
  }
  return ordered;
}

}  // namespace tavro::ir
