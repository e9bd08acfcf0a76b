// What the analyzer finds out about a program, kept for the stages after it: each expression's
// static type and, for names, members and calls, what they resolve to. The generators choose
// their forms from these facts instead of guessing from names, and tools (hover, go to
// definition, completion) read them as they are.
//
// Facts live in a table owned by the build; a node holds the index of its entry (ast::Node::fact,
// 0 for none). Types are interned: each distinct type is stored once and facts point at it.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "frontend/ast/ast.hpp"
#include "frontend/ast/huge_pages.hpp"
#include "semantics/builtins.hpp"
#include "semantics/types.hpp"

namespace tavro::semantics {

// What a name, member access or call denotes.
enum class Resolution : std::uint8_t {
  none,              // nothing to resolve (a literal, an operator, ...)
  variable,          // a local, parameter, top-level variable or caught error
  field,             // a field of a program class (`owner` declares it)
  function,          // a top-level function of the program
  builtin_function,  // a built-in function (`builtin` is its row)
  method,            // a method of a program class (`owner` declares it)
  builtin_method,    // a built-in method of string, list or dict values (`builtin` is its row)
  construction,      // a call of a class name, which makes an instance (`owner` is the class)
  class_name,        // a class name used as a value
};

struct Fact {
  const TypeInfo* type = nullptr;  // the static type; never null in a recorded fact
  Resolution resolution = Resolution::none;
  const Builtin* builtin = nullptr;       // for builtin_function and builtin_method
  const ast::ClassDecl* owner = nullptr;  // for field, method and construction
  // The declaration that a name, member or call leads to, in the analysed tree: a VarDecl,
  // FuncDecl, ClassDecl, FieldDecl, MethodDecl or ConstructorDecl; for a parameter, the function,
  // method or constructor that declares it; for a loop variable or caught error, its statement.
  // Null where there is none (built-ins, `this`).
  const ast::Node* declaration = nullptr;
};

class Facts {
 public:
  Facts() { entries_.emplace_back(); }  // entry 0 stands for "no fact"
  Facts(const Facts&) = delete;
  Facts& operator=(const Facts&) = delete;
  Facts(Facts&&) = default;
  Facts& operator=(Facts&&) = default;

  // True when nothing was recorded (a tree that was not analysed).
  bool empty() const { return entries_.size() <= 1; }

  // The fact recorded for a node, or null.
  const Fact* of(const ast::Node* node) const {
    return node != nullptr && node->fact != 0 && node->fact < entries_.size() ? &entries_[node->fact]
                                                                              : nullptr;
  }
  // The node's static type, or null when none was recorded.
  const TypeInfo* type_of(const ast::Node* node) const {
    const Fact* fact = of(node);
    return fact ? fact->type : nullptr;
  }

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
    return reserved >= ast::kHugePage ? entries_.size() * sizeof(Fact) : 0;
  }

  // Makes room for facts of `nodes` nodes at once, so that recording never moves the table (an
  // analysis records about one fact per node of the tree).
  void reserve(std::size_t nodes) { entries_.reserve(nodes + 1); }

  // The one stored copy of a type: found by the type's structure (name and arguments), without
  // writing its display form.
  const TypeInfo* intern(const TypeInfo& type);

 private:
  std::vector<Fact, ast::HugePageAllocator<Fact>> entries_;
  std::deque<TypeInfo> types_;  // stable addresses
  std::unordered_multimap<std::size_t, const TypeInfo*> by_hash_;
  const TypeInfo* last_ = nullptr;  // the type interned last: consecutive facts often share it
};

}  // namespace tavro::semantics
