// The hand-written lexer: turns source text into the grammar's tokens, each with its text and
// the line and column (in code points) of its first character.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "frontend/parse_value.hpp"
#include "frontend/syntax_errors.hpp"
#include "frontend/tokens.hpp"

namespace tavro::frontend::detail {

class Lexer {
 public:
  // `expression` selects the grammar's second start symbol (one expression instead of a program).
  Lexer(std::string_view text, bool expression);

  // Reads the next token into `value` and returns its kind (a token number of the grammar). On
  // unreadable text, or a nesting level beyond the bound, it records the failure in `error` and
  // returns the grammar's error token.
  int next(Value& value);

  // From now on, every comment the lexer passes over is added to `comments` (null: none is kept,
  // which is what a build does). Comments are only ever met on the lexer's rare path, so a build
  // pays nothing for the choice.
  void keep_comments(std::vector<CommentSpan>* comments) { comments_ = comments; }

  // A prefix operator or `?` consumed by its rule ends the nesting level it opened.
  void close_level() { --open_levels_; }

  // The failure "nesting too deep", placed at the token read last.
  ParserError too_deep_here() const;
  // The position an error at the last token read gets; at the end of input, just after the last
  // real token.
  int error_line() const;
  int error_column() const;
  std::string_view last_token_text() const;

  std::optional<ParserError> error;

 private:
  // Columns count code points: the column of a byte on the current line is its address less
  // `column_origin_`, which starts one byte before the line and moves one byte further for every
  // UTF-8 continuation byte the line holds before the scanning position.
  int column_of(const char* p) const {
    return static_cast<int>(reinterpret_cast<std::uintptr_t>(p) - column_origin_);
  }
  void new_line(const char* after_newline) {
    ++line_;
    column_origin_ = reinterpret_cast<std::uintptr_t>(after_newline) - 1;
  }
  // The token's fields in `value`, and the lexer's record of the token read last.
  inline void finish_token(Value& value, const char* start, const char* end, int column);
  // The kind of the token read last (0 before the first one), for the operators whose meaning
  // depends on it; found again from its text, since few tokens need it.
  int previous_kind() const;
  // next() from `p`, where the white space before the token begins. Inline in next() and in
  // comment_then_next(), which both end in it.
  [[gnu::always_inline]] inline int scan(Value& value, const char* p);
  // The rare paths of next(), kept out of its body so that the common tokens stay cheap.
  // At scan_end_: the start pseudo-token or the end of input.
  int stop(Value& value);
  int comment_then_next(Value& value, const char* opening);
  int name_token(Value& value, const char* start);
  int string_token(Value& value, const char* start);
  int operator_token(Value& value, const char* start);
  int too_deep();
  // The token just finished opens a nesting level.
  inline int open_level(Value& value, int kind);
  // Past the bytes from `p` on that pass `test` (names and numbers).
  template <typename Test>
  const char* skip_run(const char* p, Test test) const;
  int unreadable_at(const char* at, int line, int column, const char* reason);
  // The line and column of `at`, which lies at or before `scan`, the place on line line_ that
  // the lexer has reached.
  void position_of(const char* at, const char* scan, int& line, int& column) const;
  void error_position(int& line, int& column) const;

  const char* begin_;
  // Just after the token read last (tokens never span lines); white space and comments after it
  // are skipped by the next call.
  const char* pos_;
  const char* end_;
  // Where scanning stops: end_, or begin_ while the next call has something else to hand out (the
  // pseudo-token first, the end of input once reached). The one check that every scan makes for
  // the end of the text thus serves these too.
  const char* scan_end_;
  // Just after the last byte of the text that ends a name or a number (begin_ when none does).
  const char* runs_end_;
  std::uintptr_t column_origin_;
  int line_ = 1;
  int pending_start_;  // the pseudo-token that selects the start symbol, or 0 once handed out
  int open_levels_ = 0;

  const char* token_start_ = nullptr;  // the token read last, null before the first one
  std::vector<CommentSpan>* comments_ = nullptr;
  bool at_end_ = false;
};

}  // namespace tavro::frontend::detail
