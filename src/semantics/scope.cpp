#include "semantics/scope.hpp"

#include "semantics/diagnostics.hpp"

namespace tavro::semantics {

namespace {

[[noreturn]] void undeclared(const std::string& name, const ast::Node* node) {
  error("Undeclared variable: " + quoted(name), node);
}

}  // namespace

std::optional<Variable> Scope::local(const std::string& name) const {
  auto found = vars.find(name);
  if (found != vars.end()) return Variable{found->second, const_vars.count(name) > 0};
  if (class_fields) return class_fields(name);
  return std::nullopt;
}

void Scope::declare(const std::string& name, const TypeInfo& type, const ast::Node* node, bool is_const) {
  if (local(name)) error("Redeclaration of " + quoted(name) + " in the same scope", node);
  vars.emplace(name, type);
  declarations.emplace(name, node);
  if (is_const) const_vars.insert(name);
}

Scope* Scope::resolve_scope(const std::string& name) {
  for (Scope* scope = this; scope != nullptr; scope = scope->parent) {
    if (scope->local(name)) return scope;
  }
  return nullptr;
}

TypeInfo Scope::lookup(const std::string& name, const ast::Node* node) {
  Scope* owner = resolve_scope(name);
  if (owner == nullptr) undeclared(name, node);
  return owner->local(name)->type;
}

void Scope::assign(const std::string& name, const TypeInfo& value_type, const ast::Node* node,
                   const AssignabilityTest& test) {
  Scope* owner = resolve_scope(name);
  if (owner == nullptr) undeclared(name, node);
  Variable variable = *owner->local(name);
  if (variable.is_const) error("Cannot assign to const variable: " + quoted(name), node);
  if (!test(variable.type, value_type)) {
    error("Cannot assign " + value_type.display() + " to variable " + quoted(name) + " of type " +
              variable.type.display(),
          node);
  }
}

}  // namespace tavro::semantics
