// Comments attached to the tokens they stand next to. The lexer hands over every comment with its
// span; each is then either trailing (on the line of the token before it, after that token) or
// leading (first on its line, before the token that follows; after the last token, before the end
// of the text). Blank lines are found where the layout keeps them.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "frontend/tokens.hpp"

namespace tavro::format {

struct Comment {
  // Exactly as written, blanks at the end of a line comment too (tests read `// expect: ` lines
  // whose trailing spaces are printed text).
  std::string_view text;
  std::uint32_t end = 0;       // where its span ends in the text
  bool line = false;           // `//`
  bool multiline = false;      // a block comment over several lines
  bool trailing = false;       // on the line of the token before it
  bool blank_before = false;   // a blank line separates it from what comes before it
  bool newline_after = false;  // a line end follows it before the next comment or token
  // A comment on lines of its own, a line comment or one over several lines: inside a bracket
  // pair, it breaks the pair one item per line.
  bool breaks_line() const { return !trailing || line || multiline; }
};

// Comments and tokens, indexed alike: token i of `count` tokens, or i == count for the end of the
// text. Most tokens carry no comment, so nothing is stored per token but where its comments start.
class Trivia {
 public:
  Trivia(std::string_view text, const frontend::TokenizedText& lexed);

  const Comment& comment(std::uint32_t index) const { return comments_[index]; }
  std::uint32_t comment_count() const { return static_cast<std::uint32_t>(comments_.size()); }

  // The leading comments of token i: [lead_begin(i), lead_end(i)).
  std::uint32_t lead_begin(std::size_t i) const;
  std::uint32_t lead_end(std::size_t i) const { return before_[i]; }
  bool has_leading(std::size_t i) const { return lead_begin(i) < lead_end(i); }
  // The trailing comments of token i: [trail_begin(i), trail_end(i)).
  std::uint32_t trail_begin(std::size_t i) const { return before_[i]; }
  std::uint32_t trail_end(std::size_t i) const { return i + 1 < before_.size() ? lead_begin(i + 1) : before_[i]; }

  // A blank line right before token i (after its leading comments, if any).
  bool blank_before(std::size_t i) const;
  // A blank line before the first thing of token i: its first leading comment, or the token.
  bool blank_before_first(std::size_t i) const {
    return has_leading(i) ? comments_[lead_begin(i)].blank_before : blank_before(i);
  }
  // Whether a comment that breaks lines stands between tokens a and b (a < b).
  bool breaks_between(std::size_t a, std::size_t b) const {
    return breaking_before_[before_[b]] > breaking_before_[before_[a]];
  }

 private:
  std::string_view text_;
  const std::vector<frontend::SourceToken>& tokens_;
  std::vector<Comment> comments_;
  // Per token (and the end): the number of comments that begin before it.
  std::vector<std::uint32_t> before_;
  // Per comment (and one more): the number of comments before it that break lines.
  std::vector<std::uint32_t> breaking_before_;
};

}  // namespace tavro::format
