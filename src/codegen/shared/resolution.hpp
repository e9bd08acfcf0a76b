// What a call means to the generators: the built-in it resolves to, if any.
#pragma once

#include "frontend/ast/ast.hpp"
#include "semantics/facts.hpp"

namespace tavro::codegen::shared {

// The built-in function or method that `call` resolves to, or null for a call of a program
// function, class or method. An analysed program says so in its facts. A tree that was not
// analysed (`facts` null or empty, as for hand-built pieces) has only names to go by: a bare name
// of the function table, or a member name of the method table.
const semantics::Builtin* builtin_of(const ast::FuncCall& call, const semantics::Facts* facts);

}  // namespace tavro::codegen::shared
