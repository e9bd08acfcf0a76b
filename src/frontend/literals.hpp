// Literal values and the text helpers shared by the lexer, the tree builder and the syntax-error
// collector: number and string decoding, `${...}` matching, Unicode white space and line
// boundaries.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/ast/ast.hpp"
#include "frontend/text_interner.hpp"

namespace tavro::frontend::detail {

// The value of a number token: an exact integer for plain digits, the nearest double when the
// text has a decimal point. An integer's digits are stored through `texts`.
ast::LiteralValue number_value(std::string_view token_text, TextInterner& texts);

// The value of a string token (quotes included) under Python 3's rules for plain string literals.
// The lexer admits only tokens that decode without error.
std::string decode_string_literal(std::string_view token_text);

// How many bytes a backslash escape takes, starting at the backslash; 0 when the escape is not
// admitted (a malformed \x, \u or \U, a \N, or an escape of a surrogate code point).
std::size_t admitted_escape_length(std::string_view rest);

// One match of `\$\{([^{}]*)\}`: the whole match is [begin, end), its group [group_begin, group_end).
struct InterpolationMatch {
  std::size_t begin;
  std::size_t end;
  std::size_t group_begin;
  std::size_t group_end;
};

// The matches in `value`, left to right, without overlap. Linear: each scan stops at the first
// brace, which is also where the next candidate's brace stands.
std::vector<InterpolationMatch> find_interpolations(std::string_view value);

// Decodes one UTF-8 character at `pos` and advances past it; an invalid byte decodes as U+FFFD and
// takes one byte.
char32_t next_code_point(std::string_view text, std::size_t& pos);
void append_utf8(std::string& out, char32_t cp);
std::size_t count_code_points(std::string_view text);

// White space as Python's str.strip() sees it (every Unicode white-space character).
bool is_unicode_whitespace(char32_t cp);
std::string_view trim_whitespace(std::string_view text);

// Splits at every line boundary that Python's str.splitlines() knows: LF, CR, CR LF, VT, FF,
// 0x1C-0x1E, U+0085, U+2028 and U+2029. A boundary at the very end starts no further line.
std::vector<std::string> split_lines(std::string_view text);

// Whether every line boundary of `text` (as split_lines sees them) is LF or CR LF. Joining the
// lines of such a text with LF gives the same text less the CRs of its CR LF pairs.
bool breaks_only_at_line_feeds(std::string_view text);

}  // namespace tavro::frontend::detail
