/*
 * Formats a program's source. It records and normalises the line ends, parses the text as a build
 * does, then tokenizes the body with its comments and assigns token roles. It builds and prints a
 * layout from the tokens and trivia. The result must lex back to the same tokens and comments
 * before the file's line ends are restored. Unreadable tokens, or output that would change them,
 * raise FormatFailure.
 */
#include "format/format.hpp"

#include <utility>
#include <vector>

#include "format/layout_builder.hpp"
#include "format/line_ends.hpp"
#include "format/printer.hpp"
#include "format/token_roles.hpp"
#include "format/trivia.hpp"
#include "frontend/ast/ast.hpp"
#include "frontend/parser.hpp"
#include "frontend/tokens.hpp"

namespace tavro::format {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Whether `formatted` holds the same tokens, with the same texts, and the same comments in the
// same order as the original: then it builds the same tree, and nothing was lost.
bool keeps_program(std::string_view original_text, const frontend::TokenizedText& original, const Trivia& trivia,
                   std::string_view formatted) {
  std::vector<frontend::CommentSpan> comments;
  // The formatted text is lexed again, and its comments are collected into the vector.
  frontend::TokenStream again(formatted, &comments);
  frontend::SourceToken b;
  std::size_t i = 0;
  while (again.next(b)) {
    // The formatted text has more tokens than the original.
    if (i >= original.tokens.size()) return false;
    const frontend::SourceToken& a = original.tokens[i++];
    // Tokens must match in kind, in prefix and in their exact source text.
    if (a.kind != b.kind || a.prefix != b.prefix ||
        original_text.substr(a.begin, a.end - a.begin) != formatted.substr(b.begin, b.end - b.begin)) {
      return false;
    }
  }
  // This catches unreadable output, fewer tokens and a different comment count.
  if (!again.readable() || i != original.tokens.size() || comments.size() != trivia.comment_count()) return false;
  for (std::uint32_t c = 0; c < comments.size(); ++c) {
    // Comments are compared by text, one by one, in the order they occur.
    if (formatted.substr(comments[c].begin, comments[c].end - comments[c].begin) != trivia.comment(c).text) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string format_source(std::string_view source) {
  const LineEnds ends = line_ends_of(source);
  const std::string text = with_lf(source);
  {
    // The syntax report, exactly as a build gives it.
    ast::Arena arena;
    // The tree and its arena are dropped at the closing brace. Everything below works from tokens
    // alone.
    frontend::parse_source_with_diagnostics(text, arena);
  }
  // The byte order mark is kept out of the text that is tokenized and printed, and ends still
  // records it for in_file_form.
  const std::string_view body = std::string_view(text).substr(ends.byte_order_mark ? kByteOrderMark.size() : 0);
  const frontend::TokenizedText lexed = frontend::tokenize_keeping_comments(body);
  TokenRoles roles;
  if (!lexed.readable || !find_roles(lexed.tokens, roles)) {
    throw FormatFailure("the program's tokens could not be read again");
  }
  const Trivia trivia(body, lexed);
  std::string formatted = print_layout(body, lexed.tokens, trivia, build_layout(lexed, trivia, roles));
  if (!keeps_program(body, lexed, trivia, formatted)) {
    throw FormatFailure("the formatted text would not keep the program's tokens and comments");
  }
  return in_file_form(std::move(formatted), ends);
}

}  // namespace tavro::format
