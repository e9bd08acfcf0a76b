// The JavaScript names of program variables.
//
// A declaration in an inner block may hide a variable of the same name from an enclosing block,
// function or the top level; the analyzer lets the new variable's initial value, and the
// statements before the declaration, still read the outer one. In JavaScript the inner `let`
// holds its whole block from the start, so such a read would fail ("Cannot access before
// initialization"), and the update of a lowered `for` loop, which stands inside the body's block,
// would change a variable of the body that hides the counter. A declaration that hides a visible
// variable is therefore written under a fresh name, "__tavro_{name}_{n}", and every use within
// its reach uses that name. Every other declaration keeps the program name (renamed only where
// JavaScript reserves it), so programs without hiding keep their text. Program names that begin
// with "__tavro_" are written with an underscore appended, so the fresh names collide with none.
#include "codegen/javascript/generator.hpp"

namespace tavro::codegen::javascript {

std::string Generator::declare(ast::Text name, bool may_rename) {
  std::string js = may_rename && scopes_.declares(name)
                       ? "__tavro_" + std::string(name) + "_" + std::to_string(fresh_names_++)
                       : variable_text(name);
  scopes_.declare(name, js);
  return js;
}

std::string Generator::variable(std::string_view name) const {
  if (const std::string* js = scopes_.find(name)) return *js;
  return variable_text(name);
}

void Generator::scoped_block(Emitter& out, const std::vector<ast::Node*>& statements, int level,
                             const std::string* update) {
  ScopeGuard scope(*this);
  block(out, statements, level, update);
}

}  // namespace tavro::codegen::javascript
