// The syntax tree: plain node records with an optional source position, a kind tag, the class
// name as text, a generic walk over every reachable node and a deep copy.
//
// Nodes are owned by an Arena (arena.hpp), never by their parents. Trees nested thousands of
// levels deep (long operator chains, deeply bracketed input) are therefore freed in one flat pass
// instead of a recursive chain of destructors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "frontend/ast/coordinate.hpp"
#include "frontend/ast/node_list.hpp"
#include "frontend/ast/text.hpp"

namespace tavro::ast {

enum class NodeKind : std::uint8_t {
#define TAVRO_NODE(cls, fields) cls,
#include "frontend/ast/node_kinds.def"
#undef TAVRO_NODE
};

// The class name of a node kind, exactly as users see it in messages ("ImportStmt").
std::string_view kind_name(NodeKind kind);

// Whether nodes of this kind are expressions (values), as opposed to types, the program,
// statements, declarations and the parts of statements.
bool is_expression(NodeKind kind);

struct Node {
  explicit Node(NodeKind k) noexcept : kind(k) {}
  // Not virtual: nodes are destroyed only by their Arena, which knows each one's class by its
  // kind. Leaving out the table pointer keeps every node 8 bytes smaller.
  ~Node() = default;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  // 1-based; known together or absent together.
  Coordinate line;
  Coordinate column;
  // What the analyzer found out about the node (its type, what a call or member resolves to), as an
  // index into the build's semantics::Facts; 0 when nothing was recorded.
  std::uint32_t fact = 0;
  // The source file the node was read from, as numbered by the build (0: the main file). Import
  // expansion inlines other files' statements, so a line and column alone do not say where a node
  // came from.
  std::uint16_t file = 0;
  // Last, so that the header's fifteen bytes leave one free at its end: a node whose first own
  // field is a flag (node_kinds.def) keeps it there, which makes a Var 24 bytes instead of 32.
  const NodeKind kind;

  template <class T>
  bool is() const {
    return kind == T::KIND;
  }
  template <class T>
  T* as() {
    return is<T>() ? static_cast<T*>(this) : nullptr;
  }
  template <class T>
  const T* as() const {
    return is<T>() ? static_cast<const T*>(this) : nullptr;
  }
  std::string_view class_name() const { return kind_name(kind); }
  bool has_position() const { return line.has_value() && column.has_value(); }
  // Copies the position of `other`, or clears it when `other` is null or has none.
  void copy_position(const Node* other) {
    line = other ? other->line : std::nullopt;
    column = other ? other->column : std::nullopt;
    if (other) file = other->file;
  }
};

// A parameter is a plain pair, not a node: it has no position.
struct Param {
  Text name;
  Node* type = nullptr;
};

// One `else if` clause of an IfStmt.
struct ElifPart {
  Node* condition = nullptr;
  NodeList<Node> block;
};

// An integer literal of any size, held as its decimal digits without leading zeros ("0" for zero).
struct BigInteger {
  Text digits;
  bool operator==(const BigInteger&) const = default;
};

// null, a boolean, an integer, a double or a text; the five never mix (true is not 1, 1 is not 1.0).
// Texts (and an integer's digits) are stored by the tree's Arena.
using LiteralValue = std::variant<std::monostate, bool, BigInteger, double, Text>;

// A literal node keeps its value as the alternative's index, in the free byte at the end of the
// node header, and eight bytes (a boolean, a double, or the stored text of a text or an integer's
// digits): a Literal is 24 bytes, where the variant itself would take 16 after the header.
class LiteralBytes {
 public:
  LiteralValue load(std::uint8_t index) const;
  // Keeps `value` and returns the index to store beside it.
  std::uint8_t store(const LiteralValue& value);

 private:
  alignas(8) unsigned char bytes_[8] = {};
};

#define TAVRO_NODE(cls, fields) struct cls;
#include "frontend/ast/node_kinds.def"
#undef TAVRO_NODE

#define F_TEXT(n) Text n;
#define F_OPT_TEXT(n) std::optional<Text> n;
#define F_FLAG(n) bool n = false;
#define F_NODE(T, n) T* n = nullptr;
#define F_NODES(T, n) NodeList<T> n;
#define F_OPT_NODES(T, n) std::optional<NodeList<T>> n;
#define F_PARAMS(n) std::vector<Param> n;
#define F_ELIFS(n) std::vector<ElifPart> n;
#define F_LITERAL(n)                                                  \
  std::uint8_t n##_index_ = 0;                                        \
  LiteralBytes n##_bytes_;                                            \
  LiteralValue n() const { return n##_bytes_.load(n##_index_); }      \
  void set_##n(const LiteralValue& v) { n##_index_ = n##_bytes_.store(v); }
#define TAVRO_NODE(cls, fields)                     \
  struct cls final : Node {                         \
    static constexpr NodeKind KIND = NodeKind::cls; \
    cls() noexcept : Node(KIND) {}                  \
    fields                                          \
  };
#include "frontend/ast/node_kinds.def"
#undef TAVRO_NODE
#undef F_TEXT
#undef F_OPT_TEXT
#undef F_FLAG
#undef F_NODE
#undef F_NODES
#undef F_OPT_NODES
#undef F_PARAMS
#undef F_ELIFS
#undef F_LITERAL

// Names are the commonest nodes after literals: their flag sits in the header's free byte. (24
// bytes each with 64-bit pointers; a Var is 20 on wasm32.)
static_assert(sizeof(Var) == sizeof(Node) + sizeof(Text));
static_assert(sizeof(Literal) == sizeof(Node) + sizeof(LiteralBytes));

}  // namespace tavro::ast

#include "frontend/ast/arena.hpp"

namespace tavro::ast {

// Copies a node (and everything below it) into `arena`: same classes, positions (with their file),
// field values, `_implicit_this` flags and fact numbers; the copy shares nothing with the original.
Node* deep_copy(const Node* node, Arena& arena);
std::vector<Node*> deep_copy(std::span<Node* const> nodes, Arena& arena);

}  // namespace tavro::ast

#include "frontend/ast/walk.hpp"
