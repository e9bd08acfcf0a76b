// The Analyzer: its tables (functions, classes, the inheritance index of fields and methods, loop
// depth) and every checking operation. Each group of rules lives in its own file, named after the
// feature it checks:
//
//   analyzer.cpp            analyze_program: registration, base and cycle checks, statement pass
//   scope.cpp               Scope: declare, resolve_scope, lookup, assign
//   inheritance_index.hpp   nearest and most distant declarations of a name along a class chain
//   builtin_table.cpp       the 25 built-in functions of the function table
//   class_registry.cpp      _is_subclass, _is_assignable, _class_field, _class_method
//   type_refs.cpp           to_type
//   statements.cpp          declarations, assignments, expression and print statements, returns
//   control_flow.cpp        if, switch, try, the loops, break and continue
//   declarations.cpp        function and class bodies
//   assignment_targets.cpp  validate_assignment_target
//   expressions.cpp         expr_type for names, this, members, literals and the conditional
//   indexing.cpp            index access, shared by reads and assignments
//   operators.cpp           unary operators and infer_binop
//   calls.cpp               calls of names, constructors, methods; validate_call
//   builtin_functions.cpp   the rules of built-in functions with argument rules of their own
//   argument_tests.hpp      the exact and the fit test of built-in arguments
//   member_methods.cpp      messages shared by the built-in member methods
//   string_methods.cpp, list_methods.cpp, dict_methods.cpp   the built-in member methods
#pragma once

#include <optional>
#include <string>
#include <deque>
#include <unordered_map>
#include <vector>

#include "frontend/ast/ast.hpp"
#include "semantics/callable_symbol.hpp"
#include "semantics/diagnostics.hpp"
#include "semantics/facts.hpp"
#include "semantics/inheritance_index.hpp"
#include "semantics/scope.hpp"
#include "semantics/types.hpp"

namespace tavro::semantics {

// The class whose field initialisers, constructor or methods are being analyzed, if any.
using CurrentClass = std::optional<std::string_view>;
// The type a return statement must fit; absent outside function, method and constructor bodies.
using CurrentReturn = std::optional<TypeInfo>;

class Analyzer {
 public:
  Analyzer(ast::Arena& arena, Facts& facts);

  void analyze(ast::Program& program);

  // --- tables ---
  // Keyed by views of the declarations' names (or of the built-in table's constant names).
  std::unordered_map<std::string_view, CallableSymbol> functions;
  std::unordered_map<std::string_view, ast::ClassDecl*> classes;
  std::vector<const ast::ClassDecl*> class_order;  // the values of `classes` in declaration order
  int loop_depth = 0;

  // The signature of a function, method or constructor as declared.
  static CallableSymbol _signature(std::string_view name, const std::vector<ast::Param>& params,
                                   const ast::Node* declared_return, const TypeInfo* fixed_result,
                                   const char* kind, const ast::Node* declaration, const ast::ClassDecl* owner);
  // What a call of the callable gives.
  TypeInfo _result_type(const CallableSymbol& symbol) const {
    return symbol.fixed_result != nullptr ? *symbol.fixed_result : to_type(symbol.declared_return);
  }

  // --- lookups (class_registry.cpp, type_refs.cpp) ---
  [[noreturn]] void error(const std::string& message, const ast::Node* node = nullptr) const;
  bool _is_subclass(std::string_view child, std::string_view parent) const;
  bool _is_assignable(const TypeInfo& expected, const TypeInfo& actual) const;
  const ast::FieldDecl* _class_field(std::string_view class_name, std::string_view field) const;
  const CallableSymbol* _class_method(std::string_view class_name, std::string_view method) const;
  TypeInfo to_type(const ast::Node* type_ref) const;

  // --- statements ---
  void analyze_block(const std::vector<ast::Node*>& block, Scope& scope, const CurrentReturn& current_return,
                     const CurrentClass& current_class);
  void analyze_stmt(ast::Node* stmt, Scope& scope, const CurrentReturn& current_return,
                    const CurrentClass& current_class);
  void validate_assignment_target(ast::Node* target, const TypeInfo& value_type, Scope& scope,
                                  const CurrentClass& current_class);

  // --- expressions ---
  TypeInfo expr_type(ast::Node* expr, Scope& scope, const CurrentClass& current_class);
  void validate_call(const CallableSymbol& symbol, const std::vector<ast::Node*>& args, Scope& scope,
                     const CurrentClass& current_class, const ast::Node* call);
  TypeInfo infer_binop(std::string_view op, const TypeInfo& left, const TypeInfo& right,
                       const ast::Node* node) const;

  // --- built-in functions and member methods ---
  TypeInfo _builtin_function_call_type(const std::string& name, const std::vector<ast::Node*>& args,
                                       Scope& scope, const CurrentClass& current_class,
                                       const ast::Node* call);
  TypeInfo _validate_string_method_call(const std::string& method, const std::vector<ast::Node*>& args,
                                        Scope& scope, const CurrentClass& current_class,
                                        const ast::Node* call);
  TypeInfo _validate_list_method_call(const TypeInfo& list_type, const std::string& method,
                                      const std::vector<ast::Node*>& args, Scope& scope,
                                      const CurrentClass& current_class, const ast::Node* call);
  TypeInfo _validate_dict_method_call(const TypeInfo& dict_type, const std::string& method,
                                      const std::vector<ast::Node*>& args, Scope& scope,
                                      const CurrentClass& current_class, const ast::Node* call);

 private:
  // analyzer.cpp
  void _register_declarations(ast::Program& program);
  void _check_base_classes() const;
  void _check_inheritance_cycles() const;
  void _index_classes();

  // statements.cpp
  void _var_decl(ast::VarDecl& decl, Scope& scope, const CurrentClass& current_class);
  void _assign(ast::Assign& stmt, Scope& scope, const CurrentClass& current_class);
  void _compound_assign(ast::CompoundAssign& stmt, Scope& scope, const CurrentClass& current_class);
  void _return(ast::ReturnStmt& stmt, Scope& scope, const CurrentReturn& current_return,
               const CurrentClass& current_class);

  // control_flow.cpp
  void _if(ast::IfStmt& stmt, Scope& scope, const CurrentReturn& current_return,
           const CurrentClass& current_class);
  void _try(ast::TryCatchStmt& stmt, Scope& scope, const CurrentReturn& current_return,
            const CurrentClass& current_class);
  void _switch(ast::SwitchStmt& stmt, Scope& scope, const CurrentReturn& current_return,
               const CurrentClass& current_class);
  void _do_while(ast::DoWhileStmt& stmt, Scope& scope, const CurrentReturn& current_return,
                 const CurrentClass& current_class);
  void _for_in(ast::ForInStmt& stmt, Scope& scope, const CurrentReturn& current_return,
               const CurrentClass& current_class);
  void _while(ast::WhileStmt& stmt, Scope& scope, const CurrentReturn& current_return,
              const CurrentClass& current_class);
  void _for(ast::ForStmt& stmt, Scope& scope, const CurrentReturn& current_return,
            const CurrentClass& current_class);
  void _loop_body(const std::vector<ast::Node*>& body, Scope& scope, const CurrentReturn& current_return,
                  const CurrentClass& current_class);
  void _child_block(const std::vector<ast::Node*>& block, Scope& scope, const CurrentReturn& current_return,
                    const CurrentClass& current_class);
  void _condition(ast::Node* condition, const char* construct, Scope& scope,
                  const CurrentClass& current_class);

  // declarations.cpp
  void _func_decl(ast::FuncDecl& decl, Scope& scope, const CurrentClass& current_class);
  void _class_decl(ast::ClassDecl& decl, Scope& scope);
  // The index of the first field of each name in a class, keyed by views of the fields' names.
  using FirstFields = std::unordered_map<std::string_view, std::size_t>;
  void _check_field_order(const ast::ClassDecl& decl, std::size_t index, const FirstFields& first);
  std::optional<Variable> _class_scope_field(std::string_view class_name, std::string_view field) const;

  // expressions.cpp
  TypeInfo _var_type(ast::Var& var, Scope& scope, const CurrentClass& current_class);
  TypeInfo _member_type(ast::MemberAccess& access, Scope& scope, const CurrentClass& current_class);
  TypeInfo _list_literal_type(ast::ListLiteral& literal, Scope& scope, const CurrentClass& current_class);
  TypeInfo _dict_literal_type(ast::DictLiteral& literal, Scope& scope, const CurrentClass& current_class);
  TypeInfo _ternary_type(ast::TernaryExpr& expr, Scope& scope, const CurrentClass& current_class);
  void _mark_if_field(ast::Var& var, Scope& scope, const CurrentClass& current_class);

  // indexing.cpp
  struct IndexedSlot {
    bool is_list = false;  // else a dictionary
    TypeInfo slot;         // the element type of a list, the value type of a dictionary
  };
  IndexedSlot _indexed_slot(ast::IndexAccess& access, Scope& scope, const CurrentClass& current_class);

  // operators.cpp
  TypeInfo _unary_type(ast::UnaryOp& expr, Scope& scope, const CurrentClass& current_class);

  // calls.cpp
  TypeInfo _call_type(ast::FuncCall& call, Scope& scope, const CurrentClass& current_class);
  TypeInfo _name_call_type(ast::FuncCall& call, ast::Var& callee, Scope& scope,
                           const CurrentClass& current_class);
  TypeInfo _member_call_type(ast::FuncCall& call, ast::MemberAccess& callee, Scope& scope,
                             const CurrentClass& current_class);

  // Records a resolution on `node`'s fact (its type is recorded by expr_type).
  Fact& _resolve(ast::Node* node, Resolution resolution, const ast::Node* declaration = nullptr,
                 const ast::ClassDecl* owner = nullptr, const Builtin* builtin = nullptr);
  TypeInfo _expr_type(ast::Node* expr, Scope& scope, const CurrentClass& current_class);

  ast::Arena& arena_;
  Facts& facts_;
  std::unordered_map<const ast::FieldDecl*, const ast::ClassDecl*> field_owners_;
  // Built after the hierarchy checks, once the classes form a forest.
  std::unordered_map<std::string_view, ClassInterval> class_intervals_;
  InheritanceIndex<const ast::FieldDecl*> nearest_fields_;  // the first field of a name in each class
  InheritanceIndex<const ast::FieldDecl*> scope_fields_;    // the last field of a name in each class
  InheritanceIndex<const CallableSymbol*> methods_;
  std::deque<CallableSymbol> method_symbols_;  // what methods_ points at
};

// Argument-count and argument-type messages shared by the built-in member methods.
[[noreturn]] void takes_no_arguments(const std::string& method, const ast::Node* call);
[[noreturn]] void requires_exactly_one_argument(const std::string& method, const ast::Node* call);
[[noreturn]] void cannot_call_member(const std::string& member, const TypeInfo& owner, const ast::Node* call);

// The value kind whose built-in methods a value of `type` has (string, list or dict), or 0.
BuiltinReceiver receiver_kind(const TypeInfo& type);

}  // namespace tavro::semantics
