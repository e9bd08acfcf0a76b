// The generic walks over the syntax tree, written as templates so that the visitor is called
// directly: whole-program walks (statement order, import numbering, name scans) run once per node
// of the program, where an indirect call per node and per child adds up.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

#include "frontend/ast/ast.hpp"

namespace tavro::ast {

// Calls `visit` for each node held directly by `node`, in field declaration order (through lists,
// else-if pairs and parameter pairs). Absent fields are skipped.
template <class Visit>
void for_each_child(Node* node, Visit&& visit) {
#define F_TEXT(n)
#define F_OPT_TEXT(n)
#define F_FLAG(n)
#define F_LITERAL(n)
#define F_NODE(T, n) \
  if (typed->n) visit(typed->n);
#define F_NODES(T, n) \
  for (auto* item : typed->n) visit(item);
#define F_OPT_NODES(T, n) \
  if (typed->n)           \
    for (auto* item : *typed->n) visit(item);
#define F_PARAMS(n)            \
  for (auto& param : typed->n) \
    if (param.type) visit(param.type);
#define F_ELIFS(n)                             \
  for (auto& part : typed->n) {                \
    if (part.condition) visit(part.condition); \
    for (auto* item : part.block) visit(item); \
  }
  switch (node->kind) {
#define TAVRO_NODE(cls, fields)                             \
  case NodeKind::cls: {                                     \
    [[maybe_unused]] auto* typed = static_cast<cls*>(node); \
    fields return;                                          \
  }
#include "frontend/ast/node_kinds.def"
#undef TAVRO_NODE
  }
#undef F_TEXT
#undef F_OPT_TEXT
#undef F_FLAG
#undef F_LITERAL
#undef F_NODE
#undef F_NODES
#undef F_OPT_NODES
#undef F_PARAMS
#undef F_ELIFS
}

// Visits `root` and then every node reachable from it, each exactly once, in pre-order with fields
// in declaration order. Iterative, so any depth is safe. `stack` is working room that a caller
// walking many small trees can keep from one walk to the next; it is left empty.
template <class Visit>
void walk(Node* root, std::vector<Node*>& stack, Visit&& visit) {
  // Children are pushed in order and the pushed run reversed, so that they pop in order.
  stack.clear();
  stack.push_back(root);
  while (!stack.empty()) {
    Node* node = stack.back();
    stack.pop_back();
    if (!node) continue;
    visit(node);
    const std::size_t first = stack.size();
    for_each_child(node, [&](Node* child) { stack.push_back(child); });
    std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(first), stack.end());
  }
}

template <class Visit>
void walk(Node* root, Visit&& visit) {
  std::vector<Node*> stack;
  walk(root, stack, visit);
}

// The same for each of `roots` in turn.
template <class Visit>
void walk(std::span<Node* const> roots, Visit&& visit) {
  std::vector<Node*> stack;
  for (Node* root : roots) walk(root, stack, visit);
}

}  // namespace tavro::ast
