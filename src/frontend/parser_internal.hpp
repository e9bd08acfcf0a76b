// Parsing entry points shared inside the front end (the builder parses `${...}` expressions and
// the collector runs syntax-only parses).
#pragma once

#include <optional>
#include <string_view>

#include "frontend/ast/ast.hpp"
#include "frontend/parse_value.hpp"
#include "frontend/syntax_errors.hpp"
#include "frontend/text_interner.hpp"

namespace tavro::frontend::detail {

struct ExpressionParse {
  Value value{};                     // the expression's node and depth, when it parsed
  std::optional<ParserError> error;  // the parser's failure otherwise
};

// Parses one expression with the `expr` start symbol and builds it into `arena`, storing its texts
// in `texts` when given (see ASTBuilder). Errors of the expression's own interpolations are thrown
// as TavroSyntaxErrors.
ExpressionParse parse_expression_value(std::string_view text, ast::Arena& arena, TextInterner* texts = nullptr);

// Parses and builds a whole program as parse_source does; returns null instead of raising on any
// failure (a syntax error or a faulty interpolation). Nodes made before the failure stay in
// `arena`.
ast::Program* try_parse_source(std::string_view text, ast::Arena& arena);

// Parses and builds a whole program with the lookahead-correcting parser, raising its first
// failure as parse_source does: the second half of parse_source, for a caller whose building
// parse of the same text has already failed.
ast::Program* parse_source_reporting(std::string_view text, ast::Arena& arena);

// Parses a whole program without expanding interpolations; returns the failure, if any.
std::optional<ParserError> check_syntax(std::string_view text);

}  // namespace tavro::frontend::detail
