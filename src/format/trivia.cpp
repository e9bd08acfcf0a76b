#include "format/trivia.hpp"

#include <algorithm>

namespace tavro::format {

namespace {

int line_ends_between(std::string_view text, std::uint32_t from, std::uint32_t to) {
  return from < to ? static_cast<int>(std::count(text.begin() + from, text.begin() + to, '\n')) : 0;
}

}  // namespace

Trivia::Trivia(std::string_view text, const frontend::TokenizedText& lexed) : text_(text), tokens_(lexed.tokens) {
  const std::size_t count = tokens_.size();
  before_.resize(count + 1);
  comments_.reserve(lexed.comments.size());
  std::size_t next = 0;
  std::uint32_t previous_end = 0;  // the end of the last token or comment placed
  for (std::size_t i = 0; i <= count; ++i) {
    const std::uint32_t token_begin = i < count ? tokens_[i].begin : static_cast<std::uint32_t>(text.size());
    bool on_token_line = i > 0;  // no line end since the token before
    while (next < lexed.comments.size() && lexed.comments[next].begin < token_begin) {
      const frontend::CommentSpan& span = lexed.comments[next++];
      Comment comment;
      comment.text = text.substr(span.begin, span.end - span.begin);
      comment.end = span.end;
      comment.line = comment.text.size() >= 2 && comment.text[1] == '/';
      comment.multiline = !comment.line && comment.text.find('\n') != std::string_view::npos;
      const int gap = line_ends_between(text, previous_end, span.begin);
      on_token_line = on_token_line && gap == 0;
      comment.trailing = on_token_line;
      comment.blank_before = gap >= 2;
      const std::uint32_t following = next < lexed.comments.size() && lexed.comments[next].begin < token_begin
                                          ? lexed.comments[next].begin
                                          : token_begin;
      comment.newline_after = line_ends_between(text, span.end, following) >= 1;
      comments_.push_back(comment);
      previous_end = span.end;
    }
    before_[i] = static_cast<std::uint32_t>(next);
    if (i < count) previous_end = tokens_[i].end;
  }
  breaking_before_.resize(comments_.size() + 1, 0);
  for (std::size_t c = 0; c < comments_.size(); ++c) {
    breaking_before_[c + 1] = breaking_before_[c] + (comments_[c].breaks_line() ? 1 : 0);
  }
}

std::uint32_t Trivia::lead_begin(std::size_t i) const {
  // The comments between token i - 1 and token i start at before_[i - 1]: first the trailing ones
  // of token i - 1, then the leading ones of token i.
  std::uint32_t c = i > 0 ? before_[i - 1] : 0;
  while (c < before_[i] && comments_[c].trailing) ++c;
  return c;
}

bool Trivia::blank_before(std::size_t i) const {
  // After the last comment before the token, or else the token before it.
  const std::uint32_t first = i > 0 ? before_[i - 1] : 0;
  const std::uint32_t previous_end = before_[i] > first ? comments_[before_[i] - 1].end
                                     : i > 0            ? tokens_[i - 1].end
                                                        : 0;
  const std::uint32_t token_begin = i < tokens_.size() ? tokens_[i].begin : static_cast<std::uint32_t>(text_.size());
  return line_ends_between(text_, previous_end, token_begin) >= 2;
}

}  // namespace tavro::format
