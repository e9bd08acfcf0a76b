// The Python names of program variables.
//
// A declaration in an inner block may hide a variable of the same name in an enclosing block;
// the two are distinct variables, and the outer one is visible again after the block. Python has
// one scope per function (and one for the module), so both would be one variable there, and the
// inner declaration would overwrite the outer value (an except clause would even unbind it). A
// declaration that hides a variable of the same function or of the module's own code is therefore
// written under a fresh name, "__tavro_{name}_{n}", and every use within its reach uses that
// name. Every other declaration keeps the program name (renamed only where the target reserves
// it), so programs without hiding keep their text. The fresh names end with a number, and program
// names that begin with "__tavro_" are written with an underscore appended, so none collide.
#include "codegen/python/generator.hpp"
#include "codegen/python/names.hpp"

namespace tavro::codegen::python {

std::uint32_t Generator::fresh_number(ast::Text name) {
  if (recording_ != nullptr) recording_->declared.push_back(name);
  if (!scopes_.declares(name)) return shared::ScopeStack::kPlain;
  return static_cast<std::uint32_t>(state_.shadowing_names++);
}

void Generator::append_declared(std::string& out, ast::Text name, std::uint32_t number) const {
  if (number == shared::ScopeStack::kPlain) {
    append_variable_text(out, name, state_);
  } else {
    shared::append_fresh_name(out, name, number);
  }
}

void Generator::declare(ast::Text name, std::string& out) {
  const std::uint32_t number = fresh_number(name);
  append_declared(out, name, number);
  scopes_.declare(name, number);
}

void Generator::append_variable(std::string& out, std::string_view name) const {
  const std::uint32_t* number = scopes_.find(name);
  if (number == nullptr && recording_ != nullptr) recording_->reference(name);
  if (number != nullptr && *number != shared::ScopeStack::kPlain) {
    shared::append_fresh_name(out, name, *number);
  } else {
    append_variable_text(out, name, state_);
  }
}

}  // namespace tavro::codegen::python
