/*
 * Packs a literal's value into eight bytes and back, names node kinds, sorts kinds into
 * expressions and the rest, and deep-copies trees into another arena. The copy expands
 * node_kinds.def once per kind with field macros that store texts and lists anew and copy child
 * nodes recursively. BinOp chains are copied by a loop instead, so their length does not become
 * recursion depth.
 */
#include "frontend/ast/ast.hpp"

#include <cstring>
#include <type_traits>
#include <utility>

namespace tavro::ast {

// LiteralBytes moves a Text with memcpy, which needs Text to be trivially copyable and small
// enough for its eight bytes.
static_assert(std::is_trivially_copyable_v<Text> && sizeof(Text) == sizeof(void*));

// The index is the LiteralValue alternative: 1 bool, 2 BigInteger, 3 double, 4 Text; 0 or any
// other value loads as null.
LiteralValue LiteralBytes::load(std::uint8_t index) const {
  switch (index) {
    case 1: {
      bool value = false;
      std::memcpy(&value, bytes_, sizeof value);
      return value;
    }
    case 2: {
      BigInteger value;
      std::memcpy(&value.digits, bytes_, sizeof value.digits);
      return value;
    }
    case 3: {
      double value = 0;
      std::memcpy(&value, bytes_, sizeof value);
      return value;
    }
    case 4: {
      Text value;
      std::memcpy(&value, bytes_, sizeof value);
      return value;
    }
    default:
      return std::monostate{};
  }
}

std::uint8_t LiteralBytes::store(const LiteralValue& value) {
  // Zeroing first leaves the bytes a bool or null does not use at zero.
  std::memset(bytes_, 0, sizeof bytes_);
  if (const auto* flag = std::get_if<bool>(&value)) std::memcpy(bytes_, flag, sizeof *flag);
  if (const auto* integer = std::get_if<BigInteger>(&value)) std::memcpy(bytes_, &integer->digits, sizeof integer->digits);
  if (const auto* number = std::get_if<double>(&value)) std::memcpy(bytes_, number, sizeof *number);
  if (const auto* text = std::get_if<Text>(&value)) std::memcpy(bytes_, text, sizeof *text);
  // This is the index load switches on; storing 2.5 returns 3.
  return static_cast<std::uint8_t>(value.index());
}

std::string_view kind_name(NodeKind kind) {
  switch (kind) {
#define TAVRO_NODE(cls, fields) \
  case NodeKind::cls:           \
    return #cls;
#include "frontend/ast/node_kinds.def"
#undef TAVRO_NODE
  }
  // Reached only for a value outside the enumerators.
  return "Node";
}

bool is_expression(NodeKind kind) {
  switch (kind) {
    // DictEntry, the type references and statement parts are not values, so they answer false
    // below.
    case NodeKind::TernaryExpr:
    case NodeKind::FuncCall:
    case NodeKind::BinOp:
    case NodeKind::UnaryOp:
    case NodeKind::Literal:
    case NodeKind::Var:
    case NodeKind::ThisRef:
    case NodeKind::MemberAccess:
    case NodeKind::IndexAccess:
    case NodeKind::ListLiteral:
    case NodeKind::DictLiteral:
      return true;
    case NodeKind::TypeRef:
    case NodeKind::ListTypeRef:
    case NodeKind::DictTypeRef:
    case NodeKind::Program:
    case NodeKind::ImportStmt:
    case NodeKind::VarDecl:
    case NodeKind::Assign:
    case NodeKind::CompoundAssign:
    case NodeKind::ExprStmt:
    case NodeKind::FuncDecl:
    case NodeKind::ClassDecl:
    case NodeKind::FieldDecl:
    case NodeKind::ConstructorDecl:
    case NodeKind::MethodDecl:
    case NodeKind::IfStmt:
    case NodeKind::TryCatchStmt:
    case NodeKind::SwitchCase:
    case NodeKind::SwitchStmt:
    case NodeKind::WhileStmt:
    case NodeKind::DoWhileStmt:
    case NodeKind::ForInStmt:
    case NodeKind::ForStmt:
    case NodeKind::BreakStmt:
    case NodeKind::ContinueStmt:
    case NodeKind::ReturnStmt:
    case NodeKind::Print:
    case NodeKind::DictEntry:
      return false;
  }
  return false;
}

namespace {

// A literal's value with its text (or digits) stored again in `arena`.
LiteralValue copy_literal(const LiteralValue& value, Arena& arena) {
  // Texts and integer digits point into the source arena, so they are stored again in the
  // destination; null, bool and double are copied as they are.
  if (const auto* text = std::get_if<Text>(&value)) return arena.text(*text);
  if (const auto* integer = std::get_if<BigInteger>(&value)) return BigInteger{arena.text(integer->digits)};
  return value;
}

template <class T>
T* copy_typed(const T* node, Arena& arena) {
  // A null child stays null in the copy.
  return node ? static_cast<T*>(deep_copy(node, arena)) : nullptr;
}

// The list's room is taken before its items are copied, so the copies' own lists follow it.
template <class T>
NodeList<T> copy_list(std::span<T* const> nodes, Arena& arena) {
  NodeList<T> out = arena.list<T>(nodes.size());
  // Items are written into the already sized list in place.
  for (std::size_t i = 0; i < nodes.size(); ++i) out[i] = copy_typed(nodes[i], arena);
  return out;
}

// Each field macro assigns one field of `typed` to `copy`; expanded through `fields` in
// deep_copy's switch, they form each kind's copy body.
#define F_TEXT(n) copy->n = arena.text(typed->n);
// An absent optional is left as the fresh node's nullopt.
#define F_OPT_TEXT(n) \
  if (typed->n) copy->n = arena.text(*typed->n);
#define F_FLAG(n) copy->n = typed->n;
#define F_LITERAL(n) copy->set_##n(copy_literal(typed->n(), arena));
#define F_NODE(T, n) copy->n = copy_typed(typed->n, arena);
#define F_NODES(T, n) copy->n = copy_list<T>(typed->n, arena);
#define F_OPT_NODES(T, n) \
  if (typed->n) copy->n = copy_list<T>(*typed->n, arena);
// Params and elif parts are held in std::vectors, so they are appended one at a time with their
// texts, types, conditions and blocks copied.
#define F_PARAMS(n) \
  for (const auto& param : typed->n) copy->n.push_back(Param{arena.text(param.name), copy_typed(param.type, arena)});
#define F_ELIFS(n)                  \
  for (const auto& part : typed->n) \
    copy->n.push_back(ElifPart{copy_typed(part.condition, arena), copy_list<Node>(part.block, arena)});

}  // namespace

namespace {

// A chain of binary operators nests to the left as deep as it is long, so its left spine is copied
// in a loop, from the innermost operator out; only right operands are copied by recursion.
Node* copy_left_spine(const BinOp* top, Arena& arena) {
  // Collected from the top down: for ((a+b)+c)+d the spine holds the outer, middle and inner
  // operators, and the leaf is a.
  std::vector<const BinOp*> spine;
  const Node* leaf = top;
  while (leaf != nullptr && leaf->kind == NodeKind::BinOp) {
    spine.push_back(static_cast<const BinOp*>(leaf));
    leaf = spine.back()->left;
  }
  // The leaf is copied first; walking the spine innermost first makes each copy's left the copy
  // built in the step before.
  Node* copied = deep_copy(leaf, arena);
  for (auto it = spine.rbegin(); it != spine.rend(); ++it) {
    const BinOp* original = *it;
    auto* copy = arena.make<BinOp>(original->line, original->column);
    copy->file = original->file;
    copy->fact = original->fact;
    copy->left = copied;
    copy->op = arena.text(original->op);
    // Right operands go through deep_copy, so a chain nested to the right still recurses.
    copy->right = deep_copy(original->right, arena);
    copied = copy;
  }
  return copied;
}

}  // namespace

Node* deep_copy(const Node* node, Arena& arena) {
  if (!node) return nullptr;
  // BinOp is routed here before the switch, so its generated case is not reached from this
  // function.
  if (node->kind == NodeKind::BinOp) return copy_left_spine(static_cast<const BinOp*>(node), arena);
  switch (node->kind) {
// make sets line and column; file and fact are copied by hand, then `fields` copies the kind's own
// fields.
#define TAVRO_NODE(cls, fields)                                         \
  case NodeKind::cls: {                                                 \
    [[maybe_unused]] const auto* typed = static_cast<const cls*>(node); \
    auto* copy = arena.make<cls>(node->line, node->column);             \
    copy->file = node->file;                                            \
    copy->fact = node->fact;                                            \
    fields return copy;                                                 \
  }
#include "frontend/ast/node_kinds.def"
#undef TAVRO_NODE
  }
  // Reached only for a value outside the enumerators.
  return nullptr;
}

std::vector<Node*> deep_copy(std::span<Node* const> nodes, Arena& arena) {
  std::vector<Node*> out;
  out.reserve(nodes.size());
  // Order is kept and null entries give null copies.
  for (const Node* node : nodes) out.push_back(deep_copy(node, arena));
  return out;
}

}  // namespace tavro::ast
