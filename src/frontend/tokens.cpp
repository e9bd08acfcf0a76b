#include "frontend/tokens.hpp"

#include "platform/memory.hpp"
#include "frontend/lexer.hpp"
#include "grammar.tab.hpp"

namespace tavro::frontend {

TokenStream::TokenStream(std::string_view text, std::vector<CommentSpan>* comments)
    : text_(text), lexer_(std::make_unique<detail::Lexer>(text, false)) {
  lexer_->keep_comments(comments);
  detail::Value value{};
  lexer_->next(value);  // the pseudo-token that selects the start symbol
}

TokenStream::~TokenStream() = default;

bool TokenStream::next(SourceToken& token) {
  detail::Value value{};
  const int kind = lexer_->next(value);
  if (kind == TOK_YYEOF) return false;
  if (kind == TOK_TAVRO_YYerror) {
    readable_ = false;
    return false;
  }
  // The parser ends the nesting level of a prefix operator, `?` or a type's `<` when it reduces
  // the rule that consumed it; with no parser, each ends at once. Brackets end their own.
  if (value.opens_level && kind != TOK_LPAR && kind != TOK_LSQB && kind != TOK_LBRACE) lexer_->close_level();
  token.begin = static_cast<std::uint32_t>(value.text - text_.data());
  token.end = token.begin + static_cast<std::uint32_t>(value.length);
  token.kind = static_cast<std::uint16_t>(kind);
  token.prefix = kind == TOK_MINUS && value.opens_level;
  return true;
}

TokenizedText tokenize_keeping_comments(std::string_view text) {
  TokenizedText result;
  // A token takes two bytes of text at the least, counting the space after it, so the list never
  // grows (and is never copied); what it does not use is never touched.
  result.tokens.reserve(text.size() / 2 + 1);
  platform::advise_huge_pages(result.tokens.data(), result.tokens.capacity() * sizeof(SourceToken));
  TokenStream stream(text, &result.comments);
  SourceToken token;
  while (stream.next(token)) result.tokens.push_back(token);
  result.readable = stream.readable();
  return result;
}

}  // namespace tavro::frontend
