#include "build/builtin_name_warnings.hpp"

#include <algorithm>

#include "frontend/ast/walk.hpp"
#include "semantics/builtins.hpp"

namespace tavro::build {

namespace {

enum class DeclaredAs { variable, parameter, field };

std::string message_for(std::string_view name, DeclaredAs as) {
  std::string text = "'" + std::string(name) + "' is the name of a built-in function: ";
  switch (as) {
    case DeclaredAs::variable:
      return text + "reading this variable gives the function; rename it";
    case DeclaredAs::parameter:
      return text + "reading this parameter gives the function; rename it";
    case DeclaredAs::field:
      return text + "reading this field by its bare name gives the function; write this." + std::string(name) +
             " or rename it";
  }
  return text;
}

// How the declared name is found in the text from the position of its declaration (a variable,
// field, loop variable or caught error is positioned at its name, a function or method at its
// own name, a constructor's parameters at their class's name): the first name token equal to it;
// after the first "(" (a parameter); after the keyword `constructor` and its "(".
enum class After { start, parenthesis, constructor_keyword };

struct Declaration {
  const ast::Node* node;
  std::string_view name;
  DeclaredAs as;
  After after;
};

bool is_name_byte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         (static_cast<unsigned char>(c) & 0x80) != 0;
}

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Calls `declared` for each declaration of a built-in function's name in the tree.
template <class Declared>
void for_each_declaration(ast::Program* program, Declared declared) {
  const auto params = [&](const ast::Node* node, const std::vector<ast::Param>& list, After after) {
    for (const ast::Param& param : list) {
      if (semantics::builtin_function(param.name) != nullptr)
        declared(Declaration{node, param.name, DeclaredAs::parameter, after});
    }
  };
  ast::walk(program, [&](ast::Node* node) {
    const auto named = [&](std::string_view name, DeclaredAs as, After after) {
      if (semantics::builtin_function(name) != nullptr) declared(Declaration{node, name, as, after});
    };
    if (const auto* decl = node->as<ast::VarDecl>()) {
      named(decl->name, DeclaredAs::variable, After::start);
    } else if (const auto* field = node->as<ast::FieldDecl>()) {
      named(field->name, DeclaredAs::field, After::start);
    } else if (const auto* loop = node->as<ast::ForInStmt>()) {
      named(loop->var_name, DeclaredAs::variable, After::start);
    } else if (const auto* attempt = node->as<ast::TryCatchStmt>()) {
      named(attempt->catch_var, DeclaredAs::variable, After::start);
    } else if (const auto* function = node->as<ast::FuncDecl>()) {
      params(node, function->params, After::parenthesis);
    } else if (const auto* method = node->as<ast::MethodDecl>()) {
      params(node, method->params, After::parenthesis);
    } else if (const auto* cls = node->as<ast::ClassDecl>(); cls != nullptr && cls->constructor != nullptr) {
      params(node, cls->constructor->params, After::constructor_keyword);
    }
  });
}

// The byte offset of (line, column) in `text`, columns counted in code points.
std::size_t offset_of(std::string_view text, int line, int column) {
  std::size_t offset = 0;
  for (int current = 1; current < line && offset < text.size(); ++offset) {
    if (text[offset] == '\n') ++current;
  }
  for (int current = 1; current < column && offset < text.size() && text[offset] != '\n'; ++current) {
    ++offset;
    while (offset < text.size() && is_continuation(text[offset])) ++offset;
  }
  return offset;
}

// The start of the declared name in `text`, scanning tokens from the declaration's position (strings
// and comments skipped), or npos.
std::size_t find_name(std::string_view text, std::size_t from, const Declaration& declaration) {
  After after = declaration.after;
  std::size_t i = from;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '"' || c == '\'') {
      ++i;
      while (i < text.size() && text[i] != c && text[i] != '\n') i += text[i] == '\\' ? 2 : 1;
      ++i;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      const std::size_t end = text.find("*/", i + 2);
      i = end == std::string_view::npos ? text.size() : end + 2;
    } else if (is_name_byte(c)) {
      std::size_t end = i;
      while (end < text.size() && is_name_byte(text[end])) ++end;
      const std::string_view word = text.substr(i, end - i);
      if (after == After::start && word == declaration.name) return i;
      if (after == After::constructor_keyword && word == "constructor") after = After::parenthesis;
      i = end;
    } else {
      if (c == '(' && after == After::parenthesis) after = After::start;
      ++i;
    }
  }
  return std::string_view::npos;
}

int column_of(std::string_view text, std::size_t offset) {
  std::size_t line_start = text.rfind('\n', offset == 0 ? 0 : offset - 1);
  line_start = line_start == std::string_view::npos || offset == 0 ? 0 : line_start + 1;
  int column = 1;
  for (std::size_t i = line_start; i < offset; ++i) {
    if (!is_continuation(text[i])) ++column;
  }
  return column;
}

}  // namespace

std::vector<BuiltinNameWarning> builtin_name_warnings(ast::Program* program, std::string_view text) {
  std::vector<BuiltinNameWarning> warnings;
  if (program == nullptr) return warnings;
  for_each_declaration(program, [&](const Declaration& declaration) {
    if (declaration.node->file != 0 || !declaration.node->has_position()) return;
    const std::size_t from = offset_of(text, *declaration.node->line, *declaration.node->column);
    const std::size_t at = find_name(text, from, declaration);
    if (at == std::string_view::npos) return;
    int line = *declaration.node->line;
    for (std::size_t i = from; i < at; ++i) line += text[i] == '\n' ? 1 : 0;
    const int column = column_of(text, at);
    const int end_column = column_of(text, at + declaration.name.size());
    warnings.push_back(BuiltinNameWarning{line, column, end_column, message_for(declaration.name, declaration.as)});
  });
  // In the order of the text (a class's constructor parameters are found with the class).
  std::stable_sort(warnings.begin(), warnings.end(), [](const BuiltinNameWarning& a, const BuiltinNameWarning& b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
  });
  return warnings;
}

std::optional<std::string> builtin_name_hint(ast::Program* program, std::string_view message) {
  if (program == nullptr) return std::nullopt;
  // The message shows the function read in place of the value as "callable:NAME".
  static constexpr std::string_view kCallable = "callable:";
  std::optional<std::string> hint;
  for (std::size_t at = message.find(kCallable); at != std::string_view::npos && !hint;
       at = message.find(kCallable, at + 1)) {
    std::size_t end = at + kCallable.size();
    while (end < message.size() && is_name_byte(message[end])) ++end;
    const std::string_view name = message.substr(at + kCallable.size(), end - at - kCallable.size());
    for_each_declaration(program, [&](const Declaration& declaration) {
      if (!hint && declaration.name == name) hint = message_for(name, declaration.as);
    });
  }
  return hint;
}

}  // namespace tavro::build
