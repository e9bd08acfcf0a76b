#include "semantics/scope.hpp"

#include "semantics/diagnostics.hpp"

namespace tavro::semantics {

namespace {

[[noreturn]] void undeclared(std::string_view name, const ast::Node* node) {
  error("Undeclared variable: " + quoted(name), node);
}

}  // namespace

const Scope::Entry* Scope::find(std::string_view name) const {
  if (!index_.empty()) {
    auto found = index_.find(name);
    return found == index_.end() ? nullptr : &entries_[found->second];
  }
  for (const Entry& entry : entries_) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

std::optional<Variable> Scope::local(std::string_view name) const {
  if (const Entry* entry = find(name)) return entry->variable;
  if (class_fields) return class_fields(name);
  return std::nullopt;
}

const ast::Node* Scope::declaration(std::string_view name) const {
  const Entry* entry = find(name);
  return entry ? entry->declaration : nullptr;
}

void Scope::declare(std::string_view name, const TypeInfo& type, const ast::Node* node, bool is_const) {
  if (find(name) || (class_fields && class_fields(name))) {
    error("Redeclaration of " + quoted(name) + " in the same scope", node);
  }
  entries_.push_back(Entry{std::string(name), Variable{type, is_const}, node});
  if (entries_.size() > kScanned) {
    if (index_.empty()) {
      for (std::size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].name, i);
    } else {
      index_.emplace(std::string(name), entries_.size() - 1);
    }
  }
}

Scope* Scope::resolve_scope(std::string_view name) {
  for (Scope* scope = this; scope != nullptr; scope = scope->parent) {
    if (scope->find(name) || (scope->class_fields && scope->class_fields(name))) return scope;
  }
  return nullptr;
}

TypeInfo Scope::lookup(std::string_view name, const ast::Node* node) {
  for (Scope* scope = this; scope != nullptr; scope = scope->parent) {
    if (const Entry* entry = scope->find(name)) return entry->variable.type;
    if (scope->class_fields) {
      if (std::optional<Variable> field = scope->class_fields(name)) return field->type;
    }
  }
  undeclared(name, node);
}

void Scope::assign(std::string_view name, const TypeInfo& value_type, const ast::Node* node,
                   const AssignabilityTest& test) {
  Scope* owner = resolve_scope(name);
  if (owner == nullptr) undeclared(name, node);
  const Variable variable = *owner->local(name);
  if (variable.is_const) error("Cannot assign to const variable: " + quoted(name), node);
  if (!test(variable.type, value_type)) {
    error("Cannot assign " + value_type.display() + " to variable " + quoted(name) + " of type " +
              variable.type.display(),
          node);
  }
}

}  // namespace tavro::semantics
