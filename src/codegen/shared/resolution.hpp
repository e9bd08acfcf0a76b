// What a call means to the generators: the built-in it resolves to, if any.
#pragma once

#include <cstddef>
#include <cstring>

#include "frontend/ast/ast.hpp"
#include "semantics/facts.hpp"

namespace tavro::codegen::shared {

// The built-in function or method that `call` resolves to, or null for a call of a program
// function, class or method. An analysed program says so in its facts. A tree that was not
// analysed (`facts` null or empty, as for hand-built pieces) has only names to go by: a bare name
// of the function table, or a member name of the method table.
const semantics::Builtin* builtin_of(const ast::FuncCall& call, const semantics::Facts* facts);

// Whether a type the analyzer recorded is the one named `name` (a literal): the length is
// compared first, and the characters with a comparison of known length.
template <std::size_t N>
bool is_type_named(const semantics::TypeInfo* type, const char (&name)[N]) {
  return type != nullptr && type->name.size() == N - 1 && std::memcmp(type->name.data(), name, N - 1) == 0;
}

}  // namespace tavro::codegen::shared
