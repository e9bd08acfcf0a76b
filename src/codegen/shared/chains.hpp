// Chains of binary operators, such as `a + b + c + ...` or the concatenations of an interpolated
// string. The tree nests such a chain to the left as deep as it is long, so the generators follow
// its left spine in a loop. Up to kLongChain operators, a chain is written with every operation
// in its own parentheses, as every other expression is. A longer run of operators of one
// precedence level is written without them, which both targets group to the left, so the
// operations and their order are the same; Python's parser refuses more than 200 nested
// parentheses. In Python a long run of `+` is a call of a helper that adds its operands in order,
// since its compiler also recurses on a very long flat chain.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/ast/ast.hpp"

namespace tavro::codegen::shared {

inline constexpr std::size_t kLongChain = 100;

// The operators of the left spine that starts at `top`, outermost first; the leftmost operand is
// the left operand of the last one. A chain's operands may hold chains of their own, each written
// while the outer spine is in use, so all spines share one room: a spine stands at the end of it
// while it lives (and is read by index, since the room may move as inner spines grow it).
class LeftSpine {
 public:
  LeftSpine(const ast::BinOp& top, std::vector<const ast::BinOp*>& room) : room_(room), base_(room.size()) {
    const ast::Node* node = &top;
    while (node != nullptr && node->kind == ast::NodeKind::BinOp) {
      const auto* op = static_cast<const ast::BinOp*>(node);
      room_.push_back(op);
      node = op->left;
    }
    size_ = room_.size() - base_;
  }
  ~LeftSpine() { room_.resize(base_); }
  LeftSpine(const LeftSpine&) = delete;
  LeftSpine& operator=(const LeftSpine&) = delete;

  std::size_t size() const { return size_; }
  const ast::BinOp* operator[](std::size_t i) const { return room_[base_ + i]; }
  const ast::BinOp* back() const { return room_[base_ + size_ - 1]; }

 private:
  std::vector<const ast::BinOp*>& room_;
  std::size_t base_;
  std::size_t size_;
};

// The precedence level of an operator (operators of one level group to the left in both
// targets' own syntax): + -, then * / %, and, or, == !=, < <= > >=, ??.
inline int precedence_level(std::string_view op) {
  if (op == "+" || op == "-") return 1;
  if (op == "*" || op == "/" || op == "%") return 2;
  if (op == "and") return 3;
  if (op == "or") return 4;
  if (op == "==" || op == "!=") return 5;
  if (op == "??") return 7;
  return 6;
}

// The number of operators from spine[first] down that are of its precedence level.
inline std::size_t run_length(const LeftSpine& spine, std::size_t first) {
  const int level = precedence_level(spine[first]->op);
  std::size_t end = first;
  while (end < spine.size() && precedence_level(spine[end]->op) == level) ++end;
  return end - first;
}

// The first operator at or below spine[first] that starts a run longer than kLongChain that
// `flattens(first, run)` accepts, or spine.size() when none does.
template <class Flattens>
std::size_t next_long_run(const LeftSpine& spine, std::size_t first, Flattens flattens) {
  for (std::size_t i = first; i < spine.size();) {
    const std::size_t run = run_length(spine, i);
    if (run > kLongChain && flattens(i, run)) return i;
    i += run;
  }
  return spine.size();
}

// " op ": an operator between its operands, appended in one piece (a chain writes one per
// operator, and three appends of a character or two cost three times one).
inline void append_spaced(std::string& out, std::string_view op) {
  char text[8];
  if (op.size() + 2 > sizeof text) {
    out += ' ';
    out += op;
    out += ' ';
    return;
  }
  text[0] = ' ';
  std::memcpy(text + 1, op.data(), op.size());
  text[op.size() + 1] = ' ';
  out.append(text, op.size() + 2);
}

}  // namespace tavro::codegen::shared
