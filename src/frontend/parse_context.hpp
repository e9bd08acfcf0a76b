// Everything one run of the generated parser works with: the lexer, the tree builder, the nesting
// guard and the record of the failure that stopped it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/ast_builder.hpp"
#include "frontend/lexer.hpp"
#include "frontend/parse_value.hpp"
#include "frontend/parser.hpp"
#include "frontend/syntax_errors.hpp"

namespace tavro::frontend::detail {

enum class StartSymbol { Program, Expression };

struct ParseContext {
  // `keep_tree` false: a syntax-only parse (see ASTBuilder).
  // `texts`: see ASTBuilder.
  ParseContext(std::string_view text, StartSymbol start, ast::Arena& arena, bool keep_tree,
               TextInterner* texts = nullptr)
      : lexer(text, start == StartSymbol::Expression), builder(arena, keep_tree, texts) {}

  Lexer lexer;
  ASTBuilder builder;
  Value result{};
  std::optional<ParserError> error;

  // Called by the grammar after each builder call: a failure of the builder stops the parse.
  bool failed() {
    if (!builder.failed()) [[likely]] return false;
    record_builder_failure();
    return true;
  }
  void record_builder_failure();
  // The rule consuming `token` closes the nesting level that the lexer opened for it.
  void close_level(const Value& token) {
    if (token.opens_level) lexer.close_level();
  }
  // An unexpected token (or end of input) with the terminals acceptable at that point.
  void unexpected_token(bool at_end, std::vector<std::string> expected);
};

// Runs the parser with lookahead correction over the context's text. Returns true when the text
// parsed; on failure, `ctx.error` holds the first error.
bool run_parser(ParseContext& ctx);

}  // namespace tavro::frontend::detail

// The lexer and error hooks of the two generated parsers (see grammar.y), and the building
// parser's entry (its header cannot be included next to the other one: both declare the tokens).
// The lexer hooks are inline, so that the parsers' loops call the lexer directly.
inline int tavro_yylex(tavro::frontend::detail::Value* value, tavro::frontend::detail::ParseContext& ctx) {
  return ctx.lexer.next(*value);
}
void tavro_yyerror(tavro::frontend::detail::ParseContext& ctx, const char* message);
inline int tavro_building_yylex(tavro::frontend::detail::Value* value,
                                tavro::frontend::detail::ParseContext& ctx) {
  return ctx.lexer.next(*value);
}
void tavro_building_yyerror(tavro::frontend::detail::ParseContext& ctx, const char* message);
int tavro_building_yyparse(tavro::frontend::detail::ParseContext& ctx);
