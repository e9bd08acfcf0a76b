/*
 * Renders a syntax tree as one line of text: a node becomes its class name, then @line:column when
 * it has a position, then its fields in parentheses. A list becomes a bracketed, comma-separated
 * sequence, and an absent node becomes "_". The field lists for each class come from
 * node_kinds.def, which is expanded once inside the switch of dump. There, each F_ macro formats
 * one kind of field and calls dump again for child nodes. Flags are gathered separately and
 * appended last, and literal values print without a field name.
 */
#include "tree_dump.hpp"

#include <cstdio>
#include <type_traits>
#include <variant>

namespace tavro::testing {

namespace {

std::string quote(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Null, booleans and integer digits print as written; doubles get an f suffix; the remaining
// alternative is text and is quoted.
std::string literal(const ast::LiteralValue& value) {
  return std::visit(
      [](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return "null";
        } else if constexpr (std::is_same_v<T, bool>) {
          return v ? "true" : "false";
        } else if constexpr (std::is_same_v<T, ast::BigInteger>) {
          return v.digits.str();
        } else if constexpr (std::is_same_v<T, double>) {
          char buffer[64];
          // %.17g gives enough digits to recover any double exactly, and the f marks the value as
          // a double: 2.50 prints 2.5f and 1.0 prints 1f, never a plain 1 like an integer literal.
          std::snprintf(buffer, sizeof buffer, "%.17gf", v);
          return buffer;
        } else {
          return quote(v);
        }
      },
      value);
}

std::string block(std::span<ast::Node* const> nodes) { return dump(nodes); }

template <class T>
std::string nodes(const ast::NodeList<T>& list) {
  // A NodeList is copied into a vector of pointers because dump takes a span of Node* const.
  return dump(std::vector<ast::Node*>(list.begin(), list.end()));
}

}  // namespace

std::string dump(std::span<ast::Node* const> list) {
  std::string out = "[";
  for (std::size_t i = 0; i < list.size(); ++i) out += (i ? ", " : "") + dump(list[i]);
  return out + "]";
}

std::string dump(const ast::Node* node) {
  // The same "_" that optional text and optional blocks print when empty.
  if (!node) return "_";
  std::string out(node->class_name());
  // Nodes without a position, such as MemberAccess or ThisRef, print only their class name before
  // the fields.
  if (node->has_position()) out += "@" + std::to_string(*node->line) + ":" + std::to_string(*node->column);
  std::vector<std::string> fields;
  std::vector<std::string> flags;  // shown after the other fields, whatever their order
  switch (node->kind) {
#define F_TEXT(n) fields.push_back(#n "=" + quote(x->n));
#define F_OPT_TEXT(n) fields.push_back(#n "=" + (x->n ? quote(*x->n) : std::string("_")));
#define F_FLAG(n) \
  if (x->n) flags.push_back(#n);
#define F_NODE(T, n) fields.push_back(#n "=" + dump(x->n));
#define F_NODES(T, n) fields.push_back(#n "=" + nodes(x->n));
// An absent block prints _ and a present but empty one prints [], so else_block=_ and
// else_block=[] stay distinct.
#define F_OPT_NODES(T, n) fields.push_back(#n "=" + (x->n ? block(*x->n) : std::string("_")));
// s.size() > 1 means something already follows the opening bracket, so only the later parameters
// get a comma; each parameter shows as name: type.
#define F_PARAMS(n)                                                                            \
  {                                                                                            \
    std::string s = "[";                                                                       \
    for (const auto& p : x->n) s += (s.size() > 1 ? ", " : "") + p.name + ": " + dump(p.type); \
    fields.push_back(#n "=" + s + "]");                                                        \
  }
#define F_ELIFS(n)                                                                   \
  {                                                                                  \
    std::string s = "[";                                                             \
    for (const auto& p : x->n)                                                       \
      s += (s.size() > 1 ? ", " : "") + dump(p.condition) + " => " + block(p.block); \
    fields.push_back(#n "=" + s + "]");                                              \
  }
// The literal value carries no name= prefix, which gives forms like Literal@1:5(1).
#define F_LITERAL(n) fields.push_back(literal(x->n()));
// Each entry of node_kinds.def becomes a case that casts the node to its class as x and expands
// its field list; x goes unused for classes with no fields, such as BreakStmt.
#define TAVRO_NODE(cls, field_list)                  \
  case ast::NodeKind::cls: {                         \
    [[maybe_unused]] auto* x = node->as<ast::cls>(); \
    field_list break;                                \
  }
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
  }
  // Flags go last whatever their declared position, so a VarDecl ends with value=..., is_const.
  fields.insert(fields.end(), flags.begin(), flags.end());
  out += "(";
  for (std::size_t i = 0; i < fields.size(); ++i) out += (i ? ", " : "") + fields[i];
  return out + ")";
}

}  // namespace tavro::testing
