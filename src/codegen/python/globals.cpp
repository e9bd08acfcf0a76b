// Which names a function takes from outside itself.
//
// Python makes every name assigned in a function local to that whole function, while the
// language scopes variables by block. Two consequences are handled here:
// - An assignment to a top-level variable would create a new local instead (and an earlier read
//   of the name would fail), so the function declares such names `global`.
// - A name that the function reads or assigns from outside (a top-level variable, function or
//   class) and also declares in one of its blocks would be local everywhere in the function; the
//   declaration is then written under a fresh name (scopes.cpp), so the outside name stays
//   reachable.
// A use counts as outside when it is not within the reach of a declaration of the same name in
// the function (a parameter, a `let`, a loop or catch variable), following the block scopes of the
// source language; field names reach the generator marked as fields, never as plain names.
//
// Both are known only once the whole body has been read, while the global line comes first and a
// declaration is written before the uses that follow it. The generator notes them as it writes
// the body (Generator::function_lines): the uses of names that no open block of the function
// declares, the assignments to such names and the names its blocks declare. A body that declares
// a name it also takes from outside (rare) is written a second time, with those names known from
// the start; every other body is written once, and its global line is put above it afterwards.
#include "codegen/python/generator.hpp"
#include "frontend/ast/walk.hpp"

namespace tavro::codegen::python {

void OuterNames::reference(std::string_view name) {
  if (referenced_set.declares(name)) return;
  referenced_set.declare(name);
  referenced.push_back(name);
}

void OuterNames::assign(std::string_view name) {
  reference(name);
  // A top-level variable's Python name is one to one with its program name, so the names are
  // kept apart by their program names.
  if (assigned_set.declares(name)) return;
  assigned_set.declare(name);
  assigned.push_back(name);
}

bool OuterNames::declares_outer_name() const {
  for (std::string_view name : declared) {
    if (referenced_set.declares(name)) return true;
  }
  return false;
}

void OuterNames::clear() {
  assigned.clear();
  referenced.clear();
  declared.clear();
  referenced_set.reset();
  assigned_set.reset();
}

std::string Generator::global_line(const OuterNames& outside) const {
  std::string text = "global ";
  for (std::size_t i = 0; i < outside.assigned.size(); ++i) {
    if (i > 0) text += ", ";
    append_variable_text(text, outside.assigned[i], state_);
  }
  return text;
}

void Generator::note_assignment(const ast::Node* target) {
  const auto* var = target == nullptr || recording_ == nullptr ? nullptr : target->as<ast::Var>();
  if (var == nullptr || var->_implicit_this || scopes_.declares(var->name)) return;
  recording_->assign(var->name);
}

void Generator::reference_all(const ast::Node* node) {
  if (recording_ == nullptr || node == nullptr) return;
  ast::walk(const_cast<ast::Node*>(node), recording_->stack, [&](ast::Node* inner) {
    if (const auto* var = inner->as<ast::Var>(); var != nullptr && !var->_implicit_this) reference(var->name);
  });
}

}  // namespace tavro::codegen::python
