// Running the generated parser: whole programs, single expressions and syntax-only checks.
#include "frontend/parser.hpp"

#include <utility>

#include "frontend/parse_context.hpp"
#include "frontend/parser_internal.hpp"
#include "grammar.tab.hpp"

// The generated parsers call this only when their stacks would outgrow their limit, which the
// nesting guards make unreachable; it is still reported as nesting too deep, never as a crash.
void tavro_yyerror(tavro::frontend::detail::ParseContext& ctx, const char*) {
  if (!ctx.error) ctx.error = ctx.lexer.too_deep_here();
}

void tavro_building_yyerror(tavro::frontend::detail::ParseContext& ctx, const char* message) {
  tavro_yyerror(ctx, message);
}

namespace tavro::frontend {

namespace detail {

void ParseContext::record_builder_failure() {
  if (builder.too_deep() && !error) error = lexer.too_deep_here();
}

void ParseContext::unexpected_token(bool at_end, std::vector<std::string> expected) {
  ParserError failure;
  failure.kind = at_end ? ParserError::Kind::UnexpectedEnd : ParserError::Kind::UnexpectedToken;
  failure.line = lexer.error_line();
  failure.column = lexer.error_column();
  failure.token = std::string(lexer.last_token_text());
  failure.expected = std::move(expected);
  failure.description =
      (at_end ? std::string("Unexpected end of input") : "Unexpected token '" + *failure.token + "'") +
      " at line " + std::to_string(failure.line) + ", column " + std::to_string(failure.column);
  error = std::move(failure);
}

namespace {

// What is left to do after either parser has run: returns true when the text parsed.
bool finish(ParseContext& ctx, int status) {
  // Unreadable text and nesting beyond the bound are found by the lexer, which stops the parser
  // through the grammar's error token without a report of its own.
  if (ctx.lexer.error && !ctx.error) ctx.error = std::move(ctx.lexer.error);
  if (ctx.builder.interpolation_error()) throw *ctx.builder.interpolation_error();
  if (!ctx.error && (status != 0 || ctx.builder.failed())) ctx.error = ctx.lexer.too_deep_here();
  return !ctx.error;
}

// Builds the tree of a well-formed text with the building parser. Any failure (a syntax error, a
// faulty interpolation) gives nothing: the caller parses again with lookahead correction, which
// reports it exactly. Nodes made before a failure stay in `arena`, unused.
std::optional<Value> build(std::string_view text, StartSymbol start, ast::Arena& arena,
                           TextInterner* texts = nullptr) {
  ParseContext ctx(text, start, arena, true, texts);
  try {
    if (finish(ctx, tavro_building_yyparse(ctx))) return ctx.result;
  } catch (const TavroSyntaxErrors&) {
  }
  return std::nullopt;
}

}  // namespace

bool run_parser(ParseContext& ctx) { return finish(ctx, tavro_yyparse(ctx)); }

ExpressionParse parse_expression_value(std::string_view text, ast::Arena& arena, TextInterner* texts) {
  ExpressionParse result;
  if (std::optional<Value> built = build(text, StartSymbol::Expression, arena, texts)) {
    result.value = *built;
    return result;
  }
  ParseContext ctx(text, StartSymbol::Expression, arena, true, texts);
  if (run_parser(ctx)) {
    result.value = ctx.result;
  } else {
    result.error = std::move(ctx.error);
  }
  return result;
}

ast::Program* try_parse_source(std::string_view text, ast::Arena& arena) {
  std::optional<Value> built = build(text, StartSymbol::Program, arena);
  return built ? built->node->as<ast::Program>() : nullptr;
}

std::optional<ParserError> check_syntax(std::string_view text) {
  ast::Arena scratch;
  ParseContext ctx(text, StartSymbol::Program, scratch, false);
  run_parser(ctx);
  return std::move(ctx.error);
}

}  // namespace detail

namespace {

[[noreturn]] void raise(const ParserError& error) {
  throw TavroSyntaxErrors({TavroSyntaxIssue{error.line, error.column, _build_syntax_message(error)}});
}

}  // namespace

namespace detail {

ast::Program* parse_source_reporting(std::string_view text, ast::Arena& arena) {
  ParseContext ctx(text, StartSymbol::Program, arena, true);
  if (!run_parser(ctx)) raise(*ctx.error);
  return ctx.result.node->as<ast::Program>();
}

}  // namespace detail

ast::Program* parse_source(std::string_view source_code, ast::Arena& arena) {
  if (ast::Program* program = detail::try_parse_source(source_code, arena)) return program;
  return detail::parse_source_reporting(source_code, arena);
}

ast::Node* parse_expression(std::string_view source_code, ast::Arena& arena) {
  detail::ExpressionParse parsed = detail::parse_expression_value(source_code, arena);
  if (parsed.error) raise(*parsed.error);
  return parsed.value.node;
}

}  // namespace tavro::frontend
