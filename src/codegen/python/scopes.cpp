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

std::string Generator::declare(ast::Text name) {
  std::string python = scopes_.declares(name)
                           ? "__tavro_" + std::string(name) + "_" + std::to_string(state_.shadowing_names++)
                           : variable_text(name, state_);
  scopes_.declare(name, python);
  return python;
}

std::string Generator::variable_name(std::string_view name) const {
  if (const std::string* python = scopes_.find(name)) return *python;
  return variable_text(name, state_);
}

}  // namespace tavro::codegen::python
