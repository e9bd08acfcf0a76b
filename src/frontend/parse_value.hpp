// The semantic value that the generated parser keeps on its stack for every token and every rule
// result. It must stay trivially copyable: the generated C parser moves its stacks with memcpy when
// they grow, and refuses to grow them at all for a value type that it cannot copy that way.
#pragma once

#include <type_traits>

namespace tavro::ast {
struct Node;
}

namespace tavro::frontend::detail {

struct ParseContext;

struct Value {
  // Tokens: the text exactly as written (a view into the parsed text) and its position.
  const char* text;
  int length;
  int line;
  int column;
  // Tokens: whether the lexer counted this token as opening a nesting level (prefix operators, `?`
  // and the `<` of a list or dict type), so that the rule that consumes it closes that level again.
  bool opens_level;
  // Rule results: a built node, or a list or pair owned by the builder.
  ast::Node* node;
  void* aux;
  // Levels of built nodes in this result (0 for tokens and absent parts).
  int depth;
  // Lists still being collected: one plus the index where their items begin on the builder's
  // stack of items (0 for every other value).
  int list_start;
};

static_assert(std::is_trivially_copyable_v<Value>);

}  // namespace tavro::frontend::detail
