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

std::uint32_t Generator::fresh_number(ast::Text name, bool may_rename) {
  if (!may_rename || !scopes_.declares(name)) return shared::ScopeStack::kPlain;
  return static_cast<std::uint32_t>(fresh_names_++);
}

void Generator::append_declared(std::string& out, ast::Text name, std::uint32_t number) const {
  if (number == shared::ScopeStack::kPlain) {
    append_variable_text(out, name);
  } else {
    shared::append_fresh_name(out, name, number);
  }
}

void Generator::declare(ast::Text name, std::string& out, bool may_rename) {
  const std::uint32_t number = fresh_number(name, may_rename);
  append_declared(out, name, number);
  scopes_.declare(name, number);
}

void Generator::append_variable(std::string& out, std::string_view name) const {
  const std::uint32_t* number = scopes_.find(name);
  if (number != nullptr && *number != shared::ScopeStack::kPlain) {
    shared::append_fresh_name(out, name, *number);
  } else {
    append_variable_text(out, name);
  }
}

void Generator::scoped_block(Emitter& out, std::span<ast::Node* const> statements, int level,
                             const std::string* update) {
  ScopeGuard scope(*this);
  block(out, statements, level, update);
}

}  // namespace tavro::codegen::javascript
