// The tokens of a text with the comments between them, for tools that reprint a program (the
// formatter) rather than build it. A build never asks for comments, and the lexer then keeps none.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace tavro::frontend {

namespace detail {
class Lexer;
}

// A comment's bytes in the text: `//` up to (not including) its line feed, or `/*` through `*/`.
struct CommentSpan {
  std::uint32_t begin = 0;
  std::uint32_t end = 0;
};

struct SourceToken {
  std::uint32_t begin = 0;
  std::uint32_t end = 0;
  std::uint16_t kind = 0;  // the grammar's token number (TOK_... in grammar.tab.hpp)
  // For `-`: whether the lexer read it as the prefix operator (nothing that ends an operand came
  // before it).
  bool prefix = false;
};

// The tokens of a text (LF line ends) one by one, as the parser's lexer reads them, with every
// comment passed over added to `comments` when given.
class TokenStream {
 public:
  TokenStream(std::string_view text, std::vector<CommentSpan>* comments);
  ~TokenStream();
  TokenStream(const TokenStream&) = delete;
  TokenStream& operator=(const TokenStream&) = delete;

  // The next token; false at the end of the text, or at unreadable text (then readable() is false).
  bool next(SourceToken& token);
  bool readable() const { return readable_; }

 private:
  std::string_view text_;
  std::unique_ptr<detail::Lexer> lexer_;
  bool readable_ = true;
};

struct TokenizedText {
  std::vector<SourceToken> tokens;
  std::vector<CommentSpan> comments;  // in text order
  bool readable = true;               // false when the lexer met unreadable text (nothing after it is listed)
};

// Every token and comment of `text` (LF line ends).
TokenizedText tokenize_keeping_comments(std::string_view text);

}  // namespace tavro::frontend
