// The syntax report: one TavroSyntaxIssue per problem, gathered into one TavroSyntaxErrors whose
// text is the report the command line prints after "Syntax error:".
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tavro::frontend {

struct TavroSyntaxIssue {
  std::optional<int> line;
  std::optional<int> column;
  std::string message;
};

class TavroSyntaxErrors : public std::runtime_error {
 public:
  explicit TavroSyntaxErrors(std::vector<TavroSyntaxIssue> issues)
      : std::runtime_error(report(issues)), issues_(std::move(issues)) {}

  const std::vector<TavroSyntaxIssue>& issues() const { return issues_; }

  // "Found {n} syntax errors:", a blank line, then one "- Line {l}, column {c}: {message}" entry
  // per issue, entries separated by blank lines, no final line feed.
  static std::string report(const std::vector<TavroSyntaxIssue>& issues) {
    std::string text = "Found " + std::to_string(issues.size()) + " syntax errors:";
    for (std::size_t i = 0; i < issues.size(); ++i) {
      text += "\n\n- ";
      const auto& issue = issues[i];
      if (issue.line && issue.column) {
        text += "Line " + std::to_string(*issue.line) + ", column " + std::to_string(*issue.column) + ": ";
      }
      text += issue.message;
    }
    return text;
  }

 private:
  std::vector<TavroSyntaxIssue> issues_;
};

// One failure of one parse, as the parser reports it; the collector turns it into an issue.
struct ParserError {
  enum class Kind {
    UnexpectedToken,  // a token the parser cannot take at that point
    UnexpectedEnd,    // the input ended too early (reported with an empty token text)
    UnreadableText,   // no token can be read at the position
    TooDeep,          // nesting beyond the front end's bound
  };
  Kind kind = Kind::UnexpectedToken;
  int line = 1;
  int column = 1;
  std::optional<std::string> token;   // the offending token's text; empty at the end of input
  std::vector<std::string> expected;  // names of the terminals acceptable there
  std::string description;            // its first line is complete in itself
};

// The message of one parser error: the offending token and the sorted expected names, or the
// parser's own description when there is no token.
std::string _build_syntax_message(const ParserError& error);

}  // namespace tavro::frontend
