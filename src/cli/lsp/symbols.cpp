/*
 * Builds the outline of one file from its syntax tree: top-level functions, classes and variables,
 * with each class's fields and methods as its children. The code uses only each node's line and
 * column, taken as the start of its name, so the extent of each symbol is worked out from the
 * text. A symbol starts at its keyword, found by scanning back from the name, and runs to the
 * start of the next sibling statement, or to an outer limit for the last one, with trailing
 * whitespace trimmed. Types and signatures are rendered as written and used as the detail of each
 * symbol.
 */
#include "cli/lsp/symbols.hpp"

#include <algorithm>

namespace tavro::cli::lsp {

namespace {

// The protocol's SymbolKind numbers.
enum SymbolKind : int { kClass = 5, kMethod = 6, kField = 8, kFunction = 12, kVariable = 13, kConstant = 14 };

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f'; }
bool is_word(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Moves end back over whitespace: in "x = 1  \n", an end of 8 becomes 5.
std::size_t trim_back(std::string_view text, std::size_t end) {
  while (end > 0 && is_space(text[end - 1])) --end;
  return end;
}

// A declaration's extent: from its keyword ("func", "class", "let", "const") to the end of what it
// spans, and its name.
struct Span {
  std::size_t start = 0;
  std::size_t name_start = 0;
  std::size_t name_end = 0;
  std::size_t end = 0;
};

struct Declaration {
  const ast::Node* node;
  std::string name;
  int kind;
  std::string detail;
};

// Variables count only at the top level, and fields and methods only inside a class; functions and
// classes count in both. Other nodes and nodes without a position give nullopt.
std::optional<Declaration> declaration_of(const ast::Node* node, bool member) {
  if (node == nullptr || !node->has_position()) return std::nullopt;
  if (const auto* func = node->as<ast::FuncDecl>()) {
    return Declaration{node, func->name.str(), kFunction, written_signature(func->params, func->return_type)};
  }
  if (const auto* cls = node->as<ast::ClassDecl>()) {
    // A class with a base gets a detail such as "extends Base"; one without a base gets none.
    return Declaration{node, cls->name.str(), kClass, cls->base_class ? "extends " + *cls->base_class : ""};
  }
  if (const auto* var = node->as<ast::VarDecl>(); var && !member) {
    return Declaration{node, var->name.str(), var->is_const ? kConstant : kVariable, written_type(var->type_ref)};
  }
  if (const auto* field = node->as<ast::FieldDecl>(); field && member) {
    return Declaration{node, field->name.str(), field->is_const ? kConstant : kField,
                       written_type(field->type_ref)};
  }
  if (const auto* method = node->as<ast::MethodDecl>(); method && member) {
    return Declaration{node, method->name.str(), kMethod, written_signature(method->params, method->return_type)};
  }
  return std::nullopt;
}

// Where a statement's text begins, as far as its position tells: a declaration's keyword, else the
// start of its line.
std::size_t statement_start(const ast::Node* node, const TextPositions& positions) {
  const std::string_view text = positions.text();
  // For a declaration, the code skips the whitespace before the name and then one word: in "func
  // foo", the name at offset 6 trims to 4, then goes back over "func" to 0. Other statements start
  // at the beginning of their line.
  std::size_t at = positions.offset_of_tool(*node->line, *node->column);
  if (node->is<ast::FuncDecl>() || node->is<ast::ClassDecl>() || node->is<ast::VarDecl>() ||
      node->is<ast::FieldDecl>() || node->is<ast::MethodDecl>()) {
    std::size_t start = trim_back(text, at);
    while (start > 0 && is_word(text[start - 1])) --start;
    return start;
  }
  while (at > 0 && text[at - 1] != '\n') --at;
  return at;
}

Json symbol_json(const Declaration& declaration, const Span& span, const TextPositions& positions) {
  Json symbol{{"name", declaration.name},
              {"kind", declaration.kind},
              {"range", range_json(positions.position_of(span.start), positions.position_of(span.end))},
              {"selectionRange",
               range_json(positions.position_of(span.name_start), positions.position_of(span.name_end))}};
  if (!declaration.detail.empty()) symbol["detail"] = declaration.detail;
  return symbol;
}

// The symbols of a list of sibling nodes in source order, the last of which ends before `limit`.
Json sibling_symbols(std::vector<const ast::Node*> siblings, std::size_t limit, bool members,
                     const TextPositions& positions) {
  const std::string_view text = positions.text();
  // Nodes without a position are removed before sorting, because the comparator reads line and
  // column.
  siblings.erase(
      std::remove_if(siblings.begin(), siblings.end(),
                     [](const ast::Node* node) { return node == nullptr || !node->has_position(); }),
      siblings.end());
  // A stable sort keeps nodes at the same position in their original order.
  std::stable_sort(siblings.begin(), siblings.end(), [](const ast::Node* a, const ast::Node* b) {
    return std::pair(*a->line, *a->column) < std::pair(*b->line, *b->column);
  });
  Json result = Json::array();
  for (std::size_t i = 0; i < siblings.size(); ++i) {
    const std::optional<Declaration> declaration = declaration_of(siblings[i], members);
    if (!declaration) continue;
    Span span;
    span.start = statement_start(siblings[i], positions);
    span.name_start = positions.offset_of_tool(*siblings[i]->line, *siblings[i]->column);
    // The name's end is clamped so a name running past the text cannot give an offset beyond it.
    span.name_end = std::min(text.size(), span.name_start + declaration->name.size());
    // Statements that are not declarations still serve as boundaries, so a declaration ends before
    // whatever statement follows it.
    const std::size_t next = i + 1 < siblings.size() ? statement_start(siblings[i + 1], positions) : limit;
    // The end is the next statement's start with trailing whitespace removed, and never before the
    // name's end. In "func a() {}\n\nlet b", the next start is 13 and trims back to 11, just after
    // the brace.
    span.end = std::max(span.name_end, trim_back(text, next));
    Json symbol = symbol_json(*declaration, span, positions);
    if (const auto* cls = siblings[i]->as<ast::ClassDecl>()) {
      // The class's members end before its closing brace.
      std::size_t inner = span.end;
      // When the class ends with '}', its members' limit moves before the brace and the whitespace
      // in front of it, so the last member does not take in the class's closing brace.
      if (inner > span.name_end && text[inner - 1] == '}') inner = trim_back(text, inner - 1);
      std::vector<const ast::Node*> members_list;
      for (const auto* field : cls->fields) members_list.push_back(field);
      for (const auto* method : cls->methods) members_list.push_back(method);
      symbol["children"] = sibling_symbols(members_list, std::max(inner, span.name_end), true, positions);
    }
    result.push_back(std::move(symbol));
  }
  return result;
}

}  // namespace

std::string written_type(const ast::Node* type) {
  if (type == nullptr) return "";
  if (const auto* named = type->as<ast::TypeRef>()) return named->name.str();
  if (const auto* list = type->as<ast::ListTypeRef>())
    return "list<" + written_type(list->element_type) + ">";
  if (const auto* dict = type->as<ast::DictTypeRef>()) {
    return "dict<" + written_type(dict->key_type) + ", " + written_type(dict->value_type) + ">";
  }
  // Any other kind of type node renders as "".
  return "";
}

std::string written_signature(const std::vector<ast::Param>& params, const ast::Node* return_type) {
  std::string text = "(";
  for (std::size_t i = 0; i < params.size(); ++i) {
    // Parameters a of type int and b of type string render as "(a: int, b: string)".
    text += (i ? ", " : "") + params[i].name + ": " + written_type(params[i].type);
  }
  text += ")";
  if (return_type != nullptr) text += ": " + written_type(return_type);
  return text;
}

Json document_symbols(const ast::Program& program, const TextPositions& positions) {
  std::vector<const ast::Node*> statements(program.statements.begin(), program.statements.end());
  // The limit for the last statement is the end of the text without its trailing whitespace.
  return sibling_symbols(statements, trim_back(positions.text(), positions.text().size()), false, positions);
}

}  // namespace tavro::cli::lsp
