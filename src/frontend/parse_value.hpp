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

// Every shift and every reduction copies values, and every builder call takes and returns them,
// so a token's fields and a rule result's fields share their room: 24 bytes in all.
struct Value {
  union {
    const char* text;  // tokens: the text exactly as written (a view into the parsed text)
    ast::Node* node;   // rule results: a built node
    void* aux;         // rule results: a list or pair owned by the builder
  };
  union {
    int length;  // tokens: the length of the text
    int depth;   // rule results: levels of built nodes in this result (0 for absent parts)
  };
  union {
    int line;        // tokens: the position of the first character
    int list_start;  // lists still being collected: one plus the index where their items begin on
                     // the builder's stack of items (0 for every other result)
  };
  int column;  // tokens
  // Tokens: whether the lexer counted this token as opening a nesting level (prefix operators, `?`
  // and the `<` of a list or dict type), so that the rule that consumes it closes that level again.
  bool opens_level;
  // Rule results: one plus the binary operator that built this node (0 for every other result).
  unsigned char binary_operator;
  // Rule results: whether this is a member access as written (`o.m`, not `(o.m)`), so that a call
  // on it is a method call.
  bool member_access;
};

static_assert(sizeof(Value) == sizeof(void*) + 4 * sizeof(int));  // 24 bytes with 64-bit pointers
static_assert(std::is_trivially_copyable_v<Value>);

}  // namespace tavro::frontend::detail
