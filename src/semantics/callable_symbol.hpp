// The signature of something callable: a built-in or top-level function, a method, a constructor.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "frontend/ast/ast.hpp"
#include "semantics/types.hpp"

namespace tavro::semantics {

struct CallableSymbol {
  std::string name;  // "__init__" for a constructor; messages about its arguments show it
  std::vector<std::pair<std::string, TypeInfo>> params;
  TypeInfo return_type;
  std::string kind;  // "function" or "method"
  // Where the program declares it (FuncDecl, MethodDecl, ConstructorDecl); null for built-ins.
  const ast::Node* declaration = nullptr;
  // The class that declares a method or constructor; null for functions.
  const ast::ClassDecl* owner = nullptr;
};

}  // namespace tavro::semantics
