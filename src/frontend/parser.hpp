// The front end's entry points: source text in, syntax tree out.
#pragma once

#include <string_view>
#include <vector>

#include "frontend/ast/ast.hpp"
#include "frontend/syntax_errors.hpp"

namespace tavro::frontend {

// The deepest syntax tree the front end builds, counted in node levels from the Program down
// (interpolated expressions included). Later stages recurse over the tree and rely on this bound.
// Source nesting (brackets, braces, prefix operators, `?`, type arguments) is held to the same number of open
// levels, which also keeps the parser's own stack small. Beyond either, parsing reports
// "Nesting too deep" as a syntax issue.
constexpr int kMaxNestingDepth = 500;

// Checks the text for syntax errors (up to twenty, by line-replacing recovery) and raises
// TavroSyntaxErrors when it finds any; otherwise builds and returns the Program, allocated in
// `arena`. Interpolation errors are raised as a TavroSyntaxErrors with one issue.
ast::Program* parse_source_with_diagnostics(std::string_view source_code, ast::Arena& arena);

// Parses a text already found free of syntax errors and builds its Program.
ast::Program* parse_source(std::string_view source_code, ast::Arena& arena);

// Parses one expression (the grammar's second start symbol) and builds it; on a syntax error it
// raises TavroSyntaxErrors with that one issue.
ast::Node* parse_expression(std::string_view source_code, ast::Arena& arena);

// Collects up to `max_errors` syntax issues of the text, in the order found.
std::vector<TavroSyntaxIssue> collect_syntax_errors(std::string_view source_code, int max_errors = 20);

}  // namespace tavro::frontend
