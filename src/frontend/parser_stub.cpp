// Placeholder until the grammar lands.
#include <stdexcept>

#include "frontend/parser.hpp"

namespace tavro::frontend {

// Each call throws std::logic_error before reading its text, so no Program is ever built or
// returned here.
ast::Program* parse_source_with_diagnostics(std::string_view, ast::Arena&) {
  throw std::logic_error("the parser is not built yet");
}
ast::Program* parse_source(std::string_view, ast::Arena&) {
  throw std::logic_error("the parser is not built yet");
}
// Returns an empty list for any text and any max_errors, so no syntax issue is ever reported.
std::vector<TavroSyntaxIssue> collect_syntax_errors(std::string_view, int) { return {}; }

}  // namespace tavro::frontend
