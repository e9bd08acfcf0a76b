// Lexical scopes: a chain of variable tables from the innermost block out to the global scope.
// The open scopes keep their entries one after another in one store shared by the whole chain
// (a scope is opened and closed in the order of the blocks), so a block costs no allocation.
#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "frontend/ast/ast.hpp"
#include "semantics/types.hpp"

namespace tavro::semantics {

// What a scope knows about one name.
struct Variable {
  Type type = nullptr;
  bool is_const = false;
};

class Scope;

// Where a name was found: the scope that holds it (null for none), the variable, and the node
// that declared it (null for the fields of a class scope).
struct Binding {
  Scope* scope = nullptr;
  Variable variable;
  const ast::Node* declaration = nullptr;
};

// The entries of every open scope of one chain, innermost scope last.
class ScopeStore {
 private:
  friend class Scope;
  struct Entry {
    std::string_view name;  // a view of the tree's name, which outlives the analysis
    Variable variable;
    const ast::Node* declaration;
  };
  std::vector<Entry> entries_;
};

class Scope {
 public:
  // Supplies the fields that a class scope holds besides `this`: given a name, the field that the
  // class scope sees under it, if any. Class scopes look their fields up on demand instead of
  // copying every inherited field in, so a deep inheritance chain costs nothing per class.
  using FieldSource = std::function<std::optional<Variable>(std::string_view name)>;

  // The outermost scope of a chain.
  explicit Scope(ScopeStore& store) : parent(nullptr), store_(store), begin_(store.entries_.size()), end_(begin_) {}
  // A scope inside `parent`, opened while `parent` is the innermost open scope.
  explicit Scope(Scope* parent)
      : parent(parent), store_(parent->store_), begin_(store_.entries_.size()), end_(begin_) {}
  ~Scope() { store_.entries_.resize(begin_); }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

  // Adds a variable to this scope; a name this scope already holds is a redeclaration.
  void declare(std::string_view name, Type type, const ast::Node* node, bool is_const = false);
  // The nearest scope, this one first, that holds the name, with what it holds there.
  Binding resolve(std::string_view name);
  // The nearest scope, this one first, that holds the name; nullptr when none does.
  Scope* resolve_scope(std::string_view name) { return resolve(name).scope; }
  // The declared type of the name as seen from this scope.
  Type lookup(std::string_view name, const ast::Node* node);
  // Checks that a value of `value_type` may be stored into the variable `name`; `fits(expected,
  // actual)` is the assignability test.
  template <class Fits>
  void assign(std::string_view name, Type value_type, const ast::Node* node, const Fits& fits) {
    const Binding found = resolve(name);
    if (found.scope == nullptr) undeclared(name, node);
    if (found.variable.is_const) assigned_const(name, node);
    if (!fits(found.variable.type, value_type)) mismatch(name, found.variable.type, value_type, node);
  }

  Scope* const parent;
  bool is_class_scope = false;
  FieldSource class_fields;  // set only on class scopes

 private:
  // Most scopes hold a handful of names, which a scan finds faster than a hash; a scope that
  // grows past kScanned names gets an index.
  static constexpr std::size_t kScanned = 8;
  const ScopeStore::Entry* find(std::string_view name) const;
  [[noreturn]] static void undeclared(std::string_view name, const ast::Node* node);
  [[noreturn]] static void assigned_const(std::string_view name, const ast::Node* node);
  [[noreturn]] static void mismatch(std::string_view name, Type declared, Type value, const ast::Node* node);

  ScopeStore& store_;
  std::size_t begin_;  // this scope's entries are store_.entries_[begin_, end_)
  std::size_t end_;
  std::unordered_map<std::string_view, std::size_t> index_;  // name to position in the store
};

}  // namespace tavro::semantics
