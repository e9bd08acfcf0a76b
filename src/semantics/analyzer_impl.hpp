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
#include <span>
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
#include "semantics/text_slots.hpp"
#include "semantics/types.hpp"

namespace tavro::semantics {

// The class whose field initialisers, constructor or methods are being analyzed.
struct ClassContext {
  std::string_view name;
  Type type;  // the type of `this`
};
// Null outside classes.
using CurrentClass = const ClassContext*;
// The type a return statement must fit; null outside function, method and constructor bodies.
using CurrentReturn = Type;

class Analyzer {
 public:
  Analyzer(ast::Arena& arena, Facts& facts);

  void analyze(ast::Program& program);

  int loop_depth = 0;

  // The signature of a function, method or constructor as declared; `result` is what a call gives.
  static CallableSymbol _signature(std::string_view name, const std::vector<ast::Param>& params, Type result,
                                   const char* kind, const ast::Node* declaration, const ast::ClassDecl* owner);

  // --- lookups (class_registry.cpp, type_refs.cpp) ---
  [[noreturn]] void error(const std::string& message, const ast::Node* node = nullptr) const;
  bool _is_assignable(Type expected, Type actual) const;
  // A field as found along a class chain, with the class that declares it and its declared type.
  struct FieldRef {
    const ast::FieldDecl* field;
    const ast::ClassDecl* owner;
    Type type;
  };
  const FieldRef* _class_field(Type class_type, std::string_view field) const;
  const CallableSymbol* _class_method(Type class_type, std::string_view method) const;
  Type to_type(const ast::Node* type_ref);
  Type list_of(Type element) { return types_.list_of(element); }
  Type dict_of(Type key, Type value) { return types_.dict_of(key, value); }

  // --- statements ---
  void analyze_block(std::span<ast::Node* const> block, Scope& scope, CurrentReturn current_return,
                     CurrentClass current_class);
  void analyze_stmt(ast::Node* stmt, Scope& scope, CurrentReturn current_return, CurrentClass current_class);
  void validate_assignment_target(ast::Node* target, Type value_type, Scope& scope, CurrentClass current_class);

  // --- expressions ---
  Type expr_type(ast::Node* expr, Scope& scope, CurrentClass current_class);
  void validate_call(const CallableSymbol& symbol, std::span<ast::Node* const> args, Scope& scope,
                     CurrentClass current_class, const ast::Node* call);
  Type infer_binop(std::string_view op, Type left, Type right, const ast::Node* node) const;

  // --- built-in functions and member methods ---
  Type _builtin_function_call_type(const CallableSymbol& symbol, std::span<ast::Node* const> args,
                                   Scope& scope, CurrentClass current_class, const ast::Node* call);
  Type _validate_string_method_call(std::string_view method, std::span<ast::Node* const> args, Scope& scope,
                                    CurrentClass current_class, const ast::Node* call);
  Type _validate_list_method_call(Type list_type, std::string_view method, std::span<ast::Node* const> args,
                                  Scope& scope, CurrentClass current_class, const ast::Node* call);
  Type _validate_dict_method_call(Type dict_type, std::string_view method, std::span<ast::Node* const> args,
                                  Scope& scope, CurrentClass current_class, const ast::Node* call);

 private:
  // A top-level class: its declaration, its type, its base (an index, or -1) and its place in
  // the inheritance forest (set once the classes are known to form one).
  struct ClassInfo {
    ast::ClassDecl* decl;
    Type type;
    int base = -1;
    ClassInterval interval;
  };

  // analyzer.cpp
  void _register_declarations(ast::Program& program);
  void _check_base_classes();
  void _check_inheritance_cycles() const;
  void _index_classes();
  // The index in class_info_ of the top-level class that `type` names, or -1.
  int _class_index(Type type) const {
    return type->number < class_of_type_.size() ? class_of_type_[type->number] : -1;
  }
  bool _is_subclass(int child, int parent) const;

  // statements.cpp
  void _var_decl(ast::VarDecl& decl, Scope& scope, CurrentClass current_class);
  void _assign(ast::Assign& stmt, Scope& scope, CurrentClass current_class);
  void _compound_assign(ast::CompoundAssign& stmt, Scope& scope, CurrentClass current_class);
  void _return(ast::ReturnStmt& stmt, Scope& scope, CurrentReturn current_return, CurrentClass current_class);

  // control_flow.cpp
  void _if(ast::IfStmt& stmt, Scope& scope, CurrentReturn current_return, CurrentClass current_class);
  void _try(ast::TryCatchStmt& stmt, Scope& scope, CurrentReturn current_return, CurrentClass current_class);
  void _switch(ast::SwitchStmt& stmt, Scope& scope, CurrentReturn current_return, CurrentClass current_class);
  void _do_while(ast::DoWhileStmt& stmt, Scope& scope, CurrentReturn current_return, CurrentClass current_class);
  void _for_in(ast::ForInStmt& stmt, Scope& scope, CurrentReturn current_return, CurrentClass current_class);
  void _while(ast::WhileStmt& stmt, Scope& scope, CurrentReturn current_return, CurrentClass current_class);
  void _for(ast::ForStmt& stmt, Scope& scope, CurrentReturn current_return, CurrentClass current_class);
  void _loop_body(std::span<ast::Node* const> body, Scope& scope, CurrentReturn current_return,
                  CurrentClass current_class);
  void _child_block(std::span<ast::Node* const> block, Scope& scope, CurrentReturn current_return,
                    CurrentClass current_class);
  void _condition(ast::Node* condition, const char* construct, Scope& scope, CurrentClass current_class);

  // declarations.cpp
  void _func_decl(ast::FuncDecl& decl, Scope& scope, CurrentClass current_class);
  void _class_decl(ast::ClassDecl& decl, Scope& scope);
  // The index of the first field of each name in a class, keyed by views of the fields' names.
  using FirstFields = std::unordered_map<std::string_view, std::size_t>;
  void _check_field_order(const ast::ClassDecl& decl, std::size_t index, const FirstFields& first);
  std::optional<Variable> _class_scope_field(Type class_type, std::string_view field) const;

  // expressions.cpp
  Type _var_type(ast::Var& var, Scope& scope, CurrentClass current_class);
  Type _member_type(ast::MemberAccess& access, Scope& scope, CurrentClass current_class);
  Type _list_literal_type(ast::ListLiteral& literal, Scope& scope, CurrentClass current_class);
  Type _dict_literal_type(ast::DictLiteral& literal, Scope& scope, CurrentClass current_class);
  Type _ternary_type(ast::TernaryExpr& expr, Scope& scope, CurrentClass current_class);
  void _mark_if_field(ast::Var& var, Scope& scope, CurrentClass current_class);

  // indexing.cpp
  struct IndexedSlot {
    bool is_list = false;  // else a dictionary
    Type slot;             // the element type of a list, the value type of a dictionary
  };
  IndexedSlot _indexed_slot(ast::IndexAccess& access, Scope& scope, CurrentClass current_class);

  // operators.cpp
  Type _unary_type(ast::UnaryOp& expr, Scope& scope, CurrentClass current_class);

  // calls.cpp
  Type _call_type(ast::FuncCall& call, Scope& scope, CurrentClass current_class);
  Type _name_call_type(ast::FuncCall& call, ast::Var& callee, Scope& scope, CurrentClass current_class);
  Type _member_call_type(ast::FuncCall& call, ast::MemberAccess& callee, Scope& scope, CurrentClass current_class);

  // Records a resolution on `node`'s fact (its type is recorded by expr_type).
  Fact& _resolve(ast::Node* node, Resolution resolution, const ast::Node* declaration = nullptr,
                 const Builtin* builtin = nullptr);
  Type _expr_type(ast::Node* expr, Scope& scope, CurrentClass current_class);

  ast::Arena& arena_;
  Facts& facts_;
  TypeTable& types_;
  std::vector<ClassInfo> class_info_;  // in declaration order
  std::vector<int> class_of_type_;     // by type number: the index in class_info_, or -1
  // Built after the hierarchy checks, once the classes form a forest.
  InheritanceIndex<FieldRef> nearest_fields_;  // the first field of a name in each class
  InheritanceIndex<FieldRef> scope_fields_;    // the last field of a name in each class
  InheritanceIndex<const CallableSymbol*> methods_;
  std::deque<CallableSymbol> method_symbols_;  // what methods_ points at
  // Every top-level function (built-ins included) and class by name, keyed by views of the
  // declarations' names (or of the built-in table's constant names): one lookup tells whether a
  // name is either.
  struct GlobalName {
    const CallableSymbol* function = nullptr;  // a function, or
    int class_index = -1;                      // a class: its index in class_info_
  };
  std::unordered_map<std::string_view, GlobalName> globals_;
  // globals_.find for a name read in an expression (every variable and every call of a name
  // asks), found again by the address of the name's text (see text_slots.hpp). The entries are
  // nodes of globals_ and stay where they are; a name found absent is only trusted while globals_
  // has not grown since.
  const GlobalName* _global(std::string_view name);
  struct GlobalLookup {
    const GlobalName* found = nullptr;
    std::size_t globals_size = 0;  // of globals_ when the lookup was made
  };
  TextSlots<GlobalLookup> global_lookups_;
  // The class types of the type references' names (to_type), by the address of the name's text.
  TextSlots<Type> named_types_;
  std::deque<CallableSymbol> function_symbols_;  // what globals_ points at
  ScopeStore scopes_;                          // the entries of the open scopes
  std::vector<ast::BinOp*> spines_;            // the left spines of the operator chains being typed
  std::vector<ast::Node*> walk_stack_;         // reused by the walks over field initialisers
};

// Argument-count and argument-type messages shared by the built-in member methods.
[[noreturn]] void takes_no_arguments(std::string_view method, const ast::Node* call);
[[noreturn]] void requires_exactly_one_argument(std::string_view method, const ast::Node* call);
[[noreturn]] void cannot_call_member(std::string_view member, Type owner, const ast::Node* call);

// The value kind whose built-in methods a value of `type` has (string, list or dict), or 0.
BuiltinReceiver receiver_kind(Type type);

}  // namespace tavro::semantics
