// Lexical scopes: a chain of variable tables from the innermost block out to the global scope.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "frontend/ast/ast.hpp"
#include "semantics/types.hpp"

namespace tavro::semantics {

// What a scope knows about one name.
struct Variable {
  TypeInfo type;
  bool is_const = false;
};

using AssignabilityTest = std::function<bool(const TypeInfo& expected, const TypeInfo& actual)>;

class Scope {
 public:
  // Supplies the fields that a class scope holds besides `this`: given a name, the field that the
  // class scope sees under it, if any. Class scopes look their fields up on demand instead of
  // copying every inherited field in, so a deep inheritance chain costs nothing per class.
  using FieldSource = std::function<std::optional<Variable>(std::string_view name)>;

  explicit Scope(Scope* parent = nullptr) : parent(parent) {}
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

  // Adds a variable to this scope; a name this scope already holds is a redeclaration.
  void declare(std::string_view name, const TypeInfo& type, const ast::Node* node, bool is_const = false);
  // The nearest scope, this one first, that holds the name; nullptr when none does.
  Scope* resolve_scope(std::string_view name);
  // The declared type of the name as seen from this scope.
  TypeInfo lookup(std::string_view name, const ast::Node* node);
  // Checks that a value of `value_type` may be stored into the variable `name`.
  void assign(std::string_view name, const TypeInfo& value_type, const ast::Node* node,
              const AssignabilityTest& test = is_assignable);

  // The variable this scope itself holds under the name (parents not consulted).
  std::optional<Variable> local(std::string_view name) const;
  // The node that declared the variable this scope itself holds under the name (what
  // go-to-definition leads to); null for none, and for the fields of a class scope.
  const ast::Node* declaration(std::string_view name) const;

  Scope* const parent;
  bool is_class_scope = false;
  FieldSource class_fields;  // set only on class scopes

 private:
  struct Entry {
    std::string name;
    Variable variable;
    const ast::Node* declaration;
  };
  // Most scopes hold a handful of names, which a scan finds faster than a hash; a scope that
  // grows past kScanned names gets an index.
  static constexpr std::size_t kScanned = 8;
  const Entry* find(std::string_view name) const;

  std::vector<Entry> entries_;
  ast::NameTable<std::size_t> index_;
};

}  // namespace tavro::semantics
