// A failure as a list of diagnostics for tools: which file, where, what kind and the message
// without the prefix and position that the command line puts before it.
#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavro::build {

struct LocatedDiagnostic {
  std::string kind;           // "syntax", "semantic", "file", "argument", "runtime" or "internal"
  std::optional<int> line;    // from 1
  std::optional<int> column;  // from 1, in code points
  // Just after the token at line and column (same counting), where the text is known.
  std::optional<int> end_line;
  std::optional<int> end_column;
  std::string message;
};

// The diagnostics of one failure: every issue of a syntax report, or the one failure of any other
// kind (a failure that is not the build's, such as a program's run, is "internal" here: its driver
// tells it). `text`, when given, is the text of the file the failure is positioned in; it gives the
// ends of the diagnostics.
std::vector<LocatedDiagnostic> located_diagnostics(const std::exception_ptr& failure,
                                                   std::optional<std::string_view> text = std::nullopt);

// The end of the token that starts at (line, column) of `text` (columns in code points): a name or
// number, a string on its line, or else one character; the start itself at the end of a line.
std::pair<int, int> token_end(std::string_view text, int line, int column);

}  // namespace tavro::build
