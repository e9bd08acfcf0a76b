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

std::string Generator::declare(std::string_view name, bool may_rename) {
  bool hides = false;
  for (const auto& scope : scopes_) hides = hides || scope.count(name) > 0;
  std::string js =
      may_rename && hides ? "__tavro_" + std::string(name) + "_" + std::to_string(fresh_names_++) : variable_text(name);
  scopes_.back()[std::string(name)] = js;
  return js;
}

std::string Generator::variable(std::string_view name) const {
  for (auto scope = scopes_.rbegin(); scope != scopes_.rend(); ++scope) {
    const auto found = scope->find(name);
    if (found != scope->end()) return found->second;
  }
  return variable_text(name);
}

void Generator::scoped_block(Emitter& out, const std::vector<ast::Node*>& statements, int level,
                             const std::string* update) {
  ScopeGuard scope(*this);
  block(out, statements, level, update);
}

}  // namespace tavro::codegen::javascript
