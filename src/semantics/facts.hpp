// What the analyzer finds out about a program, kept for the stages after it: each expression's
// static type and, for names, members and calls, what they resolve to. The generators choose
// their forms from these facts instead of guessing from names, and tools (hover, go to
// definition, completion) read them as they are.
//
// Facts live in a table owned by the build; a node holds the index of its entry (ast::Node::fact,
// 0 for none). Types are interned: each distinct type is stored once and facts point at it.
#pragma once

#include <cstdint>
#include <vector>

#include "frontend/ast/ast.hpp"
#include "platform/memory.hpp"
#include "semantics/builtins.hpp"
#include "semantics/types.hpp"

namespace tavro::semantics {

// What a name, member access or call denotes.
enum class Resolution : std::uint8_t {
  none,              // nothing to resolve (a literal, an operator, ...)
  variable,          // a local, parameter, top-level variable or caught error
  field,             // a field of a program class (its FieldDecl)
  function,          // a top-level function of the program
  builtin_function,  // a built-in function (`builtin` is its row)
  method,            // a method of a program class (its MethodDecl)
  builtin_method,    // a built-in method of string, list or dict values (`builtin` is its row)
  construction,      // a call of a class name, which makes an instance (of that ClassDecl)
  class_name,        // a class name used as a value (its ClassDecl)
};

struct Fact {
  // What a name, member or call leads to: the declaration in the analysed tree, or the row of a
  // built-in function or method. One field serves both, as the resolution tells which (see
  // declaration() and builtin()): a fact is recorded for nearly every expression, so it is kept to
  // 16 bytes. (The class that declares a field, method or constructor is not kept: the language
  // server, which alone shows it, finds it from the declaration.)
  const void* target = nullptr;
  // The static type's number in the build's table of types (Facts::type); 0 for none, which a
  // recorded fact never has.
  std::uint32_t type_number = 0;
  Resolution resolution = Resolution::none;

  bool is_builtin() const {
    return resolution == Resolution::builtin_function || resolution == Resolution::builtin_method;
  }
  // A VarDecl, FuncDecl, ClassDecl, FieldDecl, MethodDecl or ConstructorDecl; for a parameter, the
  // function, method or constructor that declares it; for a loop variable or caught error, its
  // statement; for a construction, the class made (whose constructor may be an ancestor's). Null
  // where there is none (built-ins, `this`).
  const ast::Node* declaration() const {
    return is_builtin() ? nullptr : static_cast<const ast::Node*>(target);
  }
  // For builtin_function and builtin_method.
  const Builtin* builtin() const { return is_builtin() ? static_cast<const Builtin*>(target) : nullptr; }
};
static_assert(sizeof(Fact) == sizeof(void*) + 2 * sizeof(std::uint32_t));  // 16 bytes with 64-bit pointers

class Facts {
 public:
  Facts() { entries_.emplace_back(); }  // entry 0 stands for "no fact"
  Facts(const Facts&) = delete;
  Facts& operator=(const Facts&) = delete;
  Facts(Facts&&) = default;
  Facts& operator=(Facts&&) = default;

  // True for a tree that was not analysed: nothing was recorded.
  bool empty() const { return !analysed_ && entries_.size() <= 1; }
  // Set by the analysis, which may record nothing at all for a program without names.
  void mark_analysed() { analysed_ = true; }

  // The fact recorded for a node, or null.
  const Fact* of(const ast::Node* node) const {
    return node != nullptr && node->fact != 0 && node->fact < entries_.size() ? &entries_[node->fact]
                                                                              : nullptr;
  }
  // The node's static type, or null when none was recorded. A literal of an analysed tree has no
  // entry of its own (an analysis would record one for nearly every third node): its type is read
  // from its value.
  const TypeInfo* type_of(const ast::Node* node) const {
    if (const Fact* fact = of(node)) return type(*fact);
    if (node != nullptr && node->kind == ast::NodeKind::Literal && !empty())
      return literal_type(static_cast<const ast::Literal*>(node)->value());
    return nullptr;
  }
  // A fact's static type, or null for none.
  const TypeInfo* type(const Fact& fact) const { return types_.at(fact.type_number); }

  // The fact of a node, made on first use: typing a node again updates the same entry.
  Fact& record(ast::Node* node) {
    if (node->fact == 0 || node->fact >= entries_.size()) {
      node->fact = static_cast<std::uint32_t>(entries_.size());
      entries_.emplace_back();
    }
    return entries_[node->fact];
  }

  // The bytes of the table that are mapped apart from the heap (a table of kHugePage bytes or
  // more), counting the entries recorded; for measuring what a build holds.
  std::size_t mapped_bytes() const {
    const std::size_t reserved = entries_.capacity() * sizeof(Fact);
    return reserved >= platform::kHugePage ? entries_.size() * sizeof(Fact) : 0;
  }

  // Makes room for facts of `nodes` nodes at once, so that recording never moves the table (an
  // analysis records about one fact per node of the tree).
  void reserve(std::size_t nodes) { entries_.reserve(nodes + 1); }

  // The build's types: Fact::type_number is a type's number there.
  TypeTable& types() { return types_; }
  const TypeTable& types() const { return types_; }

 private:
  std::vector<Fact, platform::HugePageAllocator<Fact>> entries_;
  bool analysed_ = false;
  TypeTable types_;
};

}  // namespace tavro::semantics
