// The hand-written lexer: turns source text into the grammar's tokens, each with its text and
// the line and column (in code points) of its first character.
#pragma once

#include <optional>
#include <string_view>

#include "frontend/parse_value.hpp"
#include "frontend/syntax_errors.hpp"

namespace tavro::frontend::detail {

class Lexer {
 public:
  // `expression` selects the grammar's second start symbol (one expression instead of a program).
  Lexer(std::string_view text, bool expression);

  // Reads the next token into `value` and returns its kind (a token number of the grammar). On
  // unreadable text, or a nesting level beyond the bound, it records the failure in `error` and
  // returns the grammar's error token.
  int next(Value& value);

  // A prefix operator or `?` consumed by its rule ends the nesting level it opened.
  void close_level() { --open_levels_; }

  // The failure "nesting too deep", placed at the token read last.
  ParserError too_deep_here() const;
  // The position an error at the last token read gets; at the end of input, just after the last
  // real token.
  int error_line() const { return at_end_ ? end_line_ : token_line_; }
  int error_column() const { return at_end_ ? end_column_ : token_column_; }
  std::string_view last_token_text() const { return at_end_ ? std::string_view() : token_text_; }

  std::optional<ParserError> error;

 private:
  int column_at(const char* p) const { return static_cast<int>(p - line_start_) - continuation_bytes_ + 1; }
  void new_line(const char* after_newline) {
    ++line_;
    line_start_ = after_newline;
    continuation_bytes_ = 0;
  }
  // Skips white space and comments; false (with `error` set) on an unterminated comment. Inline:
  // the lexer calls it before every token.
  bool skip_space();
  // Skips the comment that begins at the scanning position (`//` or `/*`); false as skip_space.
  bool skip_comment();
  int unreadable(const char* at, const char* reason);
  int unreadable_at(const char* at, int line, int column, const char* reason);
  int open_level(int kind, Value& value);

  const char* begin_;
  const char* pos_;
  const char* end_;
  const char* line_start_;
  int line_ = 1;
  // UTF-8 continuation bytes between line_start_ and the scanning position, so that columns count
  // code points.
  int continuation_bytes_ = 0;
  int pending_start_;  // the pseudo-token that selects the start symbol, or 0 once handed out
  int previous_kind_ = 0;
  int open_levels_ = 0;

  bool at_end_ = false;
  std::string_view token_text_;
  int token_line_ = 1;
  int token_column_ = 1;
  int end_line_ = 1;
  int end_column_ = 1;
};

}  // namespace tavro::frontend::detail
