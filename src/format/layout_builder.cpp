#include "format/layout_builder.hpp"

#include <algorithm>
#include <vector>

#include "platform/memory.hpp"
#include "grammar.tab.hpp"

namespace tavro::format {

namespace {

class Builder {
 public:
  Builder(const frontend::TokenizedText& lexed, const Trivia& trivia, const TokenRoles& roles)
      : tokens_(lexed.tokens), trivia_(trivia), roles_(roles), count_(lexed.tokens.size()), block_brace_(count_, false) {
    // About two operations per token: its text, and a line place or an indentation now and then.
    ops_.reserve(count_ * 2 + 64);
    platform::advise_huge_pages(ops_.data(), ops_.capacity() * sizeof(Op));
  }

  Ops build() {
    statements(0, count_);
    // Comments after the last token.
    for (std::uint32_t c = trivia_.lead_begin(count_); c < trivia_.lead_end(count_); ++c) {
      newline(trivia_.comment(c).blank_before && (c > trivia_.lead_begin(count_) || count_ > 0));
      emit_comment(c);
    }
    return std::move(ops_);
  }

 private:
  enum class Body { kStatements, kSwitch };

  int kind(std::size_t i) const { return i < count_ ? tokens_[i].kind : -1; }
  std::size_t partner(std::size_t i) const { return i < count_ ? roles_.partner[i] : i; }
  bool ends_operand_at(std::size_t i) const {
    return ends_operand(kind(i)) && !(kind(i) == TOK_RBRACE && block_brace_[i]);
  }

  void push(OpKind kind, bool flag = false, std::uint32_t index = 0) { ops_.push_back(Op{kind, flag, index}); }

  void newline(bool blank) {
    push(OpKind::kNewline, blank);
    space_ = false;
    line_start_ = true;
    must_break_ = false;
    after_block_comment_ = false;
  }

  // A line end inside a statement (a comment asked for it): the lines that follow, up to the end
  // of the statement or of the bracket item, are indented once more.
  void continuation_line() {
    if (!continuation_) {
      push(OpKind::kIndent);
      continuation_ = true;
    }
    newline(false);
  }
  void end_continuation() {
    if (continuation_) {
      push(OpKind::kDedent);
      continuation_ = false;
    }
  }

  void emit_comment(std::uint32_t c) {
    const Comment& comment = trivia_.comment(c);
    if (space_) push(OpKind::kSpace);
    space_ = false;
    push(OpKind::kComment, comment.line || comment.multiline, c);
    line_start_ = false;
    after_block_comment_ = !comment.line;
    if (comment.line) must_break_ = true;
  }

  // The comments on lines of their own before token i. `statement_level`: a line end they need
  // is an ordinary one (before `else`, `catch`, `while` of do-while), not a continuation.
  void leading(std::size_t i, bool statement_level) {
    const std::uint32_t first = trivia_.lead_begin(i);
    const std::uint32_t end = trivia_.lead_end(i);
    if (first == end) return;
    for (std::uint32_t c = first; c < end; ++c) {
      const Comment& comment = trivia_.comment(c);
      if (c == first) {
        if (!line_start_) {
          if (statement_level) {
            newline(false);
          } else {
            continuation_line();
          }
        }
      } else {
        newline(comment.blank_before);
      }
      emit_comment(c);
    }
    const Comment& last = trivia_.comment(end - 1);
    if (last.line || last.newline_after) {
      newline(trivia_.blank_before(i));
    } else {
      space_ = true;
    }
  }

  void text(std::size_t i) {
    push(OpKind::kText, space_, static_cast<std::uint32_t>(i));
    space_ = false;
    line_start_ = false;
    after_block_comment_ = false;
  }

  // The comments after token i on its line.
  void trailing(std::size_t i) {
    const std::uint32_t first = trivia_.trail_begin(i);
    for (std::uint32_t c = first; c < trivia_.trail_end(i); ++c) {
      const bool opening = kind(i) == TOK_LPAR || kind(i) == TOK_LSQB;
      if (trivia_.comment(c).line || !opening || c > first) space_ = true;
      emit_comment(c);
    }
  }

  void token(std::size_t i, bool statement_level = false) {
    leading(i, statement_level);
    text(i);
    trailing(i);
  }

  // Between two tokens on one line: a space or nothing; a line end after a line comment.
  void separate(bool space, std::size_t next) {
    if (must_break_) {
      continuation_line();
      return;
    }
    const int k = kind(next);
    const bool closing = k == TOK_RPAR || k == TOK_RSQB || k == TOK_RBRACE || k == TOK_COMMA || k == TOK_SEMICOLON;
    if (space || (after_block_comment_ && !closing)) space_ = true;
  }

  // Between the parts of a statement that the layout joins on one line (`) {`, `} else {`).
  void join() {
    if (must_break_) {
      newline(false);
    } else {
      space_ = true;
    }
  }

  bool space_between(std::size_t a, std::size_t b) const {
    const int ka = kind(a);
    const int kb = kind(b);
    switch (kb) {
      case TOK_COMMA:
      case TOK_SEMICOLON:
      case TOK_RPAR:
      case TOK_RSQB:
      case TOK_RBRACE:
      case TOK_DOT:
      case TOK_INC_DEC:
        return false;
      case TOK_COLON:
        return roles_.ternary_colon[b];
      default:
        break;
    }
    if (ka == TOK_LPAR || ka == TOK_LSQB || ka == TOK_LBRACE || ka == TOK_DOT || ka == TOK_BANG) return false;
    // `- -x` keeps its space, or it would read as `--`.
    if (ka == TOK_MINUS && tokens_[a].prefix) return kb == TOK_MINUS;
    if (kb == TOK_LPAR) return !(ends_operand_at(a) || ka == TOK_PRINT || ka == TOK_CONSTRUCTOR);
    if (kb == TOK_LSQB) return !ends_operand_at(a);
    if (roles_.type_angle[b] || (ka == TOK_LESSTHAN && roles_.type_angle[a])) return false;
    return true;
  }

  bool opens_group(std::size_t i) const {
    switch (kind(i)) {
      case TOK_LPAR:
        return i > 0 && (ends_operand_at(i - 1) || kind(i - 1) == TOK_PRINT || kind(i - 1) == TOK_CONSTRUCTOR);
      case TOK_LSQB:
        return !(i > 0 && ends_operand_at(i - 1));
      case TOK_LBRACE:
        return true;
      default:
        return false;
    }
  }

  // Tokens [a, b) as one run of an expression or a statement's head; `separated`: the first token
  // is spaced from the one before it (otherwise the caller placed it). `statement_level`: see
  // leading().
  void run(std::size_t a, std::size_t b, bool separated, bool statement_level = false) {
    b = std::min(b, count_);
    for (std::size_t i = a; i < b; ++i) {
      if (i > a || separated) separate(space_between(i - 1, i), i);
      if (opens_group(i) && partner(i) != i) {
        group(i);
        i = partner(i);
      } else {
        token(i, statement_level && i == a);
      }
    }
  }

  // The end of the bracket item starting at i: its comma at this level, or `close`.
  std::size_t item_end(std::size_t i, std::size_t close) const {
    int angles = 0;
    while (i < close) {
      const int k = kind(i);
      if (k == TOK_COMMA && angles == 0) return i;
      if (k == TOK_LPAR || k == TOK_LSQB || k == TOK_LBRACE) {
        i = partner(i) + 1;
        continue;
      }
      if (roles_.type_angle[i]) angles += k == TOK_LESSTHAN ? 1 : -1;
      ++i;
    }
    return close;
  }

  // A call's arguments, a parameter list, a list or a dictionary: on one line when it fits, else
  // one item per line. A comment that ends a line inside it breaks it whatever its width.
  void group(std::size_t open) {
    const std::size_t close = partner(open);
    const bool forced = trivia_.breaks_between(open, close);
    push(OpKind::kGroupBegin, forced);
    leading(open, false);
    text(open);
    const bool outer_continuation = continuation_;
    continuation_ = false;
    if (close == open + 1 && !forced) {
      trailing(open);
      separate(false, close);
      text(close);
      push(OpKind::kGroupEnd);
      trailing(close);
      continuation_ = outer_continuation;
      return;
    }
    push(OpKind::kIndent);
    trailing(open);
    bool first = true;
    for (std::size_t i = open + 1; i < close;) {
      const std::size_t end = item_end(i, close);
      line_in_group(first ? OpKind::kSoftLine : OpKind::kLine, forced);
      run(i, end, false);
      if (end < close) {
        separate(false, end);
        token(end);
      }
      end_continuation();
      i = end + 1;
      first = false;
    }
    closing_comments(close, !first);
    push(OpKind::kDedent);
    after_block_comment_ = false;  // `[1 /* last */]`: no space before the closing bracket
    line_in_group(OpKind::kSoftLine, forced);
    text(close);
    push(OpKind::kGroupEnd);
    trailing(close);
    continuation_ = outer_continuation;
  }

  void line_in_group(OpKind kind, bool forced) {
    // A block comment after the opening bracket keeps a space from the item when on one line.
    if (kind == OpKind::kSoftLine && after_block_comment_) space_ = true;
    push(kind);
    if (forced) {
      line_start_ = true;
      must_break_ = false;
      after_block_comment_ = false;
    }
  }

  // The comments on lines of their own before a closing bracket, at the indentation of what the
  // brackets hold.
  void closing_comments(std::size_t close, bool after_items) {
    const std::uint32_t first = trivia_.lead_begin(close);
    for (std::uint32_t c = first; c < trivia_.lead_end(close); ++c) {
      newline(trivia_.comment(c).blank_before && (after_items || c > first));
      emit_comment(c);
    }
  }

  bool first_blank(std::size_t i) const { return trivia_.blank_before_first(i); }

  void statements(std::size_t begin, std::size_t end) {
    bool first = true;
    for (std::size_t i = begin; i < end;) {
      newline(!first && first_blank(i));
      i = std::max(i + 1, statement(i));
      end_continuation();
      first = false;
    }
  }

  // A block's braces around statements (or a switch's cases); `{}` when it holds nothing.
  std::size_t block(std::size_t open, Body body) {
    if (kind(open) != TOK_LBRACE) {
      // Never for a text that parsed; the tokens are still all written, in order.
      run(open, open + 1, false);
      return open + 1;
    }
    const std::size_t close = partner(open);
    block_brace_[open] = true;
    block_brace_[close] = true;
    token(open, true);
    if (close == open + 1 && trivia_.trail_end(open) == trivia_.trail_begin(open) && !trivia_.has_leading(close)) {
      text(close);
      trailing(close);
      return close + 1;
    }
    push(OpKind::kIndent);
    if (body == Body::kSwitch) {
      cases(open + 1, close);
    } else {
      statements(open + 1, close);
    }
    closing_comments(close, close > open + 1);
    push(OpKind::kDedent);
    newline(false);
    text(close);
    trailing(close);
    return close + 1;
  }

  // The next `;` at this bracket level from i (or `end`).
  std::size_t semicolon_from(std::size_t i, std::size_t end) const {
    while (i < end && kind(i) != TOK_SEMICOLON) {
      const int k = kind(i);
      i = (k == TOK_LPAR || k == TOK_LSQB || k == TOK_LBRACE) ? partner(i) + 1 : i + 1;
    }
    return i;
  }

  void cases(std::size_t begin, std::size_t end) {
    bool first = true;
    std::size_t i = begin;
    while (i < end) {
      newline(!first && first_blank(i));
      first = false;
      if (kind(i) != TOK_CASE && kind(i) != TOK_DEFAULT) {
        i = std::max(i + 1, statement(i));
        end_continuation();
        continue;
      }
      // The case's own `:`, past those of ternaries and brackets in its value.
      std::size_t colon = i + 1;
      while (colon < end && !(kind(colon) == TOK_COLON && !roles_.ternary_colon[colon])) {
        const int k = kind(colon);
        colon = (k == TOK_LPAR || k == TOK_LSQB || k == TOK_LBRACE) ? partner(colon) + 1 : colon + 1;
      }
      run(i, colon + 1, false, true);
      end_continuation();
      push(OpKind::kIndent);
      i = colon + 1;
      bool first_statement = true;
      while (i < end && kind(i) != TOK_CASE && kind(i) != TOK_DEFAULT) {
        newline(!first_statement && first_blank(i));
        i = std::max(i + 1, statement(i));
        end_continuation();
        first_statement = false;
      }
      push(OpKind::kDedent);
    }
  }

  // A statement's head up to its block, then the block.
  std::size_t head_then_block(std::size_t begin, std::size_t open, Body body, bool statement_level) {
    run(begin, open, false, statement_level);
    end_continuation();
    join();
    return block(open, body);
  }

  std::size_t statement(std::size_t i) {
    switch (kind(i)) {
      case TOK_LBRACE:
        return block(i, Body::kStatements);
      case TOK_IF: {
        std::size_t next = head_then_block(i, partner(i + 1) + 1, Body::kStatements, true);
        while (kind(next) == TOK_ELSE) {
          join();
          token(next, true);
          join();
          if (kind(next + 1) == TOK_IF) {
            next = head_then_block(next + 1, partner(next + 2) + 1, Body::kStatements, true);
          } else {
            next = block(next + 1, Body::kStatements);
          }
        }
        return next;
      }
      case TOK_WHILE:
      case TOK_FOR:
        return head_then_block(i, partner(i + 1) + 1, Body::kStatements, true);
      case TOK_SWITCH:
        return head_then_block(i, partner(i + 1) + 1, Body::kSwitch, true);
      case TOK_DO: {
        token(i, true);
        join();
        const std::size_t after = block(i + 1, Body::kStatements);
        if (kind(after) != TOK_WHILE) return after;
        join();
        const std::size_t end = std::min(partner(after + 1) + 2, count_);
        run(after, end, false, true);
        return end;
      }
      case TOK_TRY: {
        token(i, true);
        join();
        std::size_t next = block(i + 1, Body::kStatements);
        if (kind(next) == TOK_CATCH) {
          join();
          next = head_then_block(next, partner(next + 1) + 1, Body::kStatements, true);
        }
        if (kind(next) == TOK_FINALLY) {
          join();
          token(next, true);
          join();
          next = block(next + 1, Body::kStatements);
        }
        return next;
      }
      case TOK_FUNC:
      case TOK_CONSTRUCTOR:
      case TOK_CLASS: {
        std::size_t open = i + 1;
        if (kind(i) != TOK_CLASS) {
          while (open < count_ && kind(open) != TOK_LPAR) ++open;
          open = partner(open) + 1;
        }
        while (open < count_ && kind(open) != TOK_LBRACE) ++open;
        return head_then_block(i, open, Body::kStatements, true);
      }
      default: {
        const std::size_t end = std::min(semicolon_from(i, count_) + 1, count_);
        run(i, end, false, true);
        return end;
      }
    }
  }

  const std::vector<frontend::SourceToken>& tokens_;
  const Trivia& trivia_;
  const TokenRoles& roles_;
  const std::size_t count_;
  std::vector<bool> block_brace_;  // the braces of blocks (not of dictionaries)
  Ops ops_;
  bool space_ = false;                // a space goes before what is written next
  bool line_start_ = true;            // nothing written on the current line yet
  bool must_break_ = false;           // a line comment was written: the line ends here
  bool after_block_comment_ = false;  // a block comment was the last thing written
  bool continuation_ = false;         // a continuation indent is open (see continuation_line())
};

}  // namespace

Ops build_layout(const frontend::TokenizedText& lexed, const Trivia& trivia, const TokenRoles& roles) {
  return Builder(lexed, trivia, roles).build();
}

}  // namespace tavro::format
