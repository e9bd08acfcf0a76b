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

}  // namespace tavro::frontend
