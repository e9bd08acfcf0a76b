// The signature of something callable: a built-in or top-level function, a method, a constructor.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frontend/ast/ast.hpp"
#include "semantics/types.hpp"

namespace tavro::semantics {

// The name is a view of the program's tree or of constant text, which outlive every check.
struct CallableSymbol {
  std::string_view name;  // "__init__" for a constructor; messages about its arguments show it
  const char* kind = "function";  // "function" or "method"
  // Where the program declares it (FuncDecl, MethodDecl, ConstructorDecl); null for built-ins.
  const ast::Node* declaration = nullptr;
  // The class that declares a method or constructor; null for functions.
  const ast::ClassDecl* owner = nullptr;
  // A function, method or constructor of the program: its parameters as declared. Their types are
  // read from the declaration when a call is checked, so a program of many declarations keeps no
  // copies of them.
  const std::vector<ast::Param>* declared_params = nullptr;
  // A built-in function (whose parameters are all `any`): its parameter count.
  std::size_t builtin_arity = 0;
  // What a call gives: the declared return type (no return type: any), void for a constructor.
  Type result = nullptr;

  std::size_t arity() const { return declared_params != nullptr ? declared_params->size() : builtin_arity; }
};

// The key of a class's constructor among its methods: a text no name can be, so a method that a
// program names `__init__` stays an ordinary method.
inline constexpr std::string_view kConstructorKey = "(constructor)";

}  // namespace tavro::semantics
