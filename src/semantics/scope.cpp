/*
 * Implements the lookups and declarations of Scope. Each scope's names are a slice of the shared
 * store, found by a linear scan until the scope holds more than kScanned names, and after that
 * through a hash index kept alongside. resolve walks the parent links outward and checks each
 * scope's own entries before its class fields; lookup and assign build on resolve. Each failure is
 * reported through error, with the offending name quoted.
 */
#include "semantics/scope.hpp"

#include <cstring>
#include <stdexcept>

#include "semantics/diagnostics.hpp"

namespace tavro::semantics {

namespace {

// Names of one parse are stored once, so equal names usually share their bytes.
bool same_name(std::string_view a, std::string_view b) {
  // Comparing the pointers first skips memcmp when both views share their bytes; views at
  // different addresses are still compared by content.
  return a.size() == b.size() && (a.data() == b.data() || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

}  // namespace

void Scope::undeclared(std::string_view name, const ast::Node* node) {
  error("Undeclared variable: " + quoted(name), node);
}

void Scope::assigned_const(std::string_view name, const ast::Node* node) {
  error("Cannot assign to const variable: " + quoted(name), node);
}

void Scope::mismatch(std::string_view name, Type declared, Type value, const ast::Node* node) {
  error("Cannot assign " + value->display() + " to variable " + quoted(name) + " of type " + declared->display(),
        node);
}

const ScopeStore::Entry* Scope::find(std::string_view name) const {
  const auto& entries = store_.entries_;
  // index_ is filled only once the scope holds more than kScanned entries, and from then on it
  // covers every entry, so a miss there is final.
  if (!index_.empty()) {
    auto found = index_.find(name);
    return found == index_.end() ? nullptr : &entries[found->second];
  }
  for (std::size_t i = begin_; i < end_; ++i) {
    if (same_name(entries[i].name, name)) return &entries[i];
  }
  return nullptr;
}

void Scope::declare(std::string_view name, Type type, const ast::Node* node, bool is_const) {
  // A name that matches a field of a class scope also counts as a redeclaration. Outer scopes are
  // not checked, so shadowing an outer name is allowed.
  if (find(name) || (class_fields && class_fields(name))) {
    error("Redeclaration of " + quoted(name) + " in the same scope", node);
  }
  auto& entries = store_.entries_;
  // New entries must directly follow this scope's slice; while a nested scope is still open, its
  // entries would sit in between.
  if (entries.size() != end_) throw std::logic_error("declaration in a scope that is not the innermost");
  entries.push_back(ScopeStore::Entry{name, Variable{type, is_const}, node});
  ++end_;
  // On the ninth declaration (kScanned is 8), the index is built from all nine entries; each later
  // declaration adds only its own entry.
  if (end_ - begin_ > kScanned) {
    if (index_.empty()) {
      for (std::size_t i = begin_; i < end_; ++i) index_.emplace(entries[i].name, i);
    } else {
      index_.emplace(name, end_ - 1);
    }
  }
}

Binding Scope::resolve(std::string_view name) {
  for (Scope* scope = this; scope != nullptr; scope = scope->parent) {
    if (const ScopeStore::Entry* entry = scope->find(name)) return {scope, entry->variable, entry->declaration};
    if (scope->class_fields) {
      // Within one scope, a declared variable hides a class field of the same name, because
      // entries are searched first.
      if (std::optional<Variable> field = scope->class_fields(name)) return {scope, *field, nullptr};
    }
  }
  return {};
}

Type Scope::lookup(std::string_view name, const ast::Node* node) {
  const Binding found = resolve(name);
  if (found.scope == nullptr) undeclared(name, node);
  return found.variable.type;
}

}  // namespace tavro::semantics
