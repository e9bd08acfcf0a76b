// The signature of something callable: a built-in or top-level function, a method, a constructor.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frontend/ast/ast.hpp"
#include "semantics/types.hpp"

namespace tavro::semantics {

// The names are views of the program's tree or of constant text, which outlive every check.
struct CallableSymbol {
  std::string_view name;  // "__init__" for a constructor; messages about its arguments show it
  std::vector<TypeInfo> params;  // the parameters' types, in order
  TypeInfo return_type;
  const char* kind = "function";  // "function" or "method"
  // Where the program declares it (FuncDecl, MethodDecl, ConstructorDecl); null for built-ins.
  const ast::Node* declaration = nullptr;
  // The class that declares a method or constructor; null for functions.
  const ast::ClassDecl* owner = nullptr;
};

}  // namespace tavro::semantics
