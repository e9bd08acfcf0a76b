// Syntax diagnostics: the message of one parser error, the line-replacing collector that finds up
// to twenty of them, and the front end's entry point for the rest of the system.
#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "frontend/literals.hpp"
#include "frontend/parser.hpp"
#include "frontend/parser_internal.hpp"

namespace tavro::frontend {

std::string _build_syntax_message(const ParserError& error) {
  std::vector<std::string> names = error.expected;
  // Code-point order: capitals, then the low line, then small letters.
  std::sort(names.begin(), names.end());
  std::string joined;
  for (const std::string& name : names) {
    if (!joined.empty()) joined += ", ";
    joined += name;
  }
  if (error.token) {
    std::string message = "Unexpected token '" + *error.token + "'";
    if (!names.empty()) message += ". Expected one of: " + joined;
    return message;
  }
  if (!names.empty()) return "Unexpected syntax. Expected one of: " + joined;
  return error.description.substr(0, error.description.find('\n'));
}

namespace {

// Lines that begin with one of these words are block headers; a faulty one becomes "{}". They are
// plain prefixes, tested in this order (so "tryAgain = 1;" counts as a header too).
constexpr std::string_view kBlockHeaderWords[] = {
    "func ", "class ",  "if ", "try",    "catch", "finally", "switch ",
    "case ", "default", "do ", "while ", "for ",  "else",    "constructor",
};

std::string replacement_for(std::string_view line) {
  std::string_view trimmed = detail::trim_whitespace(line);
  for (std::string_view word : kBlockHeaderWords) {
    if (trimmed.substr(0, word.size()) == word) return "{}";
  }
  if (!trimmed.empty() && (trimmed.back() == '{' || trimmed.back() == '}')) return "";
  return "let __tavro_syntax_recovery: int = 0;";
}

std::string join_lines(const std::vector<std::string>& lines) {
  std::size_t size = lines.size();
  for (const std::string& line : lines) size += line.size();
  std::string text;
  text.reserve(size);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) text.push_back('\n');
    text += lines[i];
  }
  return text;
}

}  // namespace

std::vector<TavroSyntaxIssue> collect_syntax_errors(std::string_view source_code, int max_errors) {
  std::vector<TavroSyntaxIssue> issues;
  std::vector<std::string> lines = detail::split_lines(source_code);
  if (lines.empty()) return issues;
  std::set<std::pair<int, int>> seen;
  for (int attempt = 0; attempt < max_errors; ++attempt) {
    std::optional<ParserError> error = detail::check_syntax(join_lines(lines));
    if (!error) break;
    if (!seen.insert({error->line, error->column}).second) break;
    issues.push_back({error->line, error->column, _build_syntax_message(*error)});
    // Nesting beyond the bound is one issue: replacing a line would only move the limit along.
    if (error->kind == ParserError::Kind::TooDeep) break;
    if (error->line < 1 || error->line > static_cast<int>(lines.size())) break;
    std::string& line = lines[static_cast<std::size_t>(error->line - 1)];
    line = replacement_for(line);
  }
  return issues;
}

ast::Program* parse_source_with_diagnostics(std::string_view source_code, ast::Arena& arena) {
  // Most texts are free of errors, and then one building parse is all the work there is. The
  // collector would find nothing in such a text as long as its division into lines gives back the
  // same text (a CR before an LF is white space to the lexer, and a string cannot hold an LF), so
  // the collector runs only when the parse fails or the text has other line boundaries.
  const bool built_once = detail::breaks_only_at_line_feeds(source_code);
  if (built_once) {
    if (ast::Program* program = detail::try_parse_source(source_code, arena)) return program;
  }
  std::vector<TavroSyntaxIssue> issues = collect_syntax_errors(source_code);
  if (!issues.empty()) throw TavroSyntaxErrors(std::move(issues));
  // Without syntax errors, what stopped the building parse is a faulty interpolation, which the
  // reporting parse raises; there is no need to run the building parse a second time.
  return built_once ? detail::parse_source_reporting(source_code, arena) : parse_source(source_code, arena);
}

}  // namespace tavro::frontend
