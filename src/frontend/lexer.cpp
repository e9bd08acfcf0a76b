#include "frontend/lexer.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "frontend/literals.hpp"
#include "frontend/parser.hpp"
#include "frontend/printable.hpp"
#include "grammar.tab.hpp"

namespace tavro::frontend::detail {

namespace {

// What the lexer does with a byte where a token may begin (or inside white space).
enum Action : unsigned char {
  kBlank,  // space, tab, CR, VT, FF
  kLineFeed,
  kName,
  kDigit,
  kQuote,
  kSingle,    // a token of its own whatever follows: a bracket, `,`, `.`, `:` or `;`
  kOperator,  // a token alone, doubled, or followed by `=`
  kSlash,     // a comment, or the operator `/` or `/=`
  kUnreadable,  // no token begins with it
};

constexpr std::array<Action, 256> make_actions() {
  std::array<Action, 256> actions{};
  for (int c = 0; c < 256; ++c) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    actions[c] = letter ? kName : c >= '0' && c <= '9' ? kDigit : kUnreadable;
  }
  for (unsigned char c : {' ', '\t', '\r', '\v', '\f'}) actions[c] = kBlank;
  actions['\n'] = kLineFeed;
  actions['"'] = kQuote;
  actions['\''] = kQuote;
  for (unsigned char c : {'(', ')', '{', '}', '[', ']', ',', '.', ':', ';'}) actions[c] = kSingle;
  for (unsigned char c : {'=', '!', '<', '>', '+', '-', '*', '%', '?', '&', '|'}) actions[c] = kOperator;
  actions['/'] = kSlash;
  return actions;
}
constexpr std::array<Action, 256> kActions = make_actions();

// The bytes that continue a name (letters, digits and `_`).
constexpr std::array<bool, 256> make_name_bytes() {
  std::array<bool, 256> name{};
  for (int c = 0; c < 256; ++c) name[c] = kActions[c] == kName || kActions[c] == kDigit;
  return name;
}
constexpr std::array<bool, 256> kNameBytes = make_name_bytes();

// For each punctuation byte: the token it makes alone, followed by `=`, and doubled (0 where
// there is none), and for a token of its own whether it opens (1) or closes (-1) a nesting level.
struct Punctuation {
  short alone = 0;
  short with_equals = 0;
  short doubled = 0;
  signed char level = 0;
};

constexpr std::array<Punctuation, 256> make_punctuation() {
  std::array<Punctuation, 256> table{};
  auto set = [&](unsigned char c, short alone, short with_equals, short doubled, signed char level) {
    table[c] = Punctuation{alone, with_equals, doubled, level};
  };
  set('(', TOK_LPAR, 0, 0, 1);
  set(')', TOK_RPAR, 0, 0, -1);
  set('{', TOK_LBRACE, 0, 0, 1);
  set('}', TOK_RBRACE, 0, 0, -1);
  set('[', TOK_LSQB, 0, 0, 1);
  set(']', TOK_RSQB, 0, 0, -1);
  set(',', TOK_COMMA, 0, 0, 0);
  set('.', TOK_DOT, 0, 0, 0);
  set(':', TOK_COLON, 0, 0, 0);
  set(';', TOK_SEMICOLON, 0, 0, 0);
  set('=', TOK_EQUAL, TOK_EQEQ, 0, 0);
  set('!', TOK_BANG, TOK_NOTEQ, 0, 0);
  set('<', TOK_LESSTHAN, TOK_LESSEQ, 0, 0);
  set('>', TOK_MORETHAN, TOK_MOREEQ, 0, 0);
  set('+', TOK_PLUS, TOK_COMPOUND_ASSIGN, TOK_INC_DEC, 0);
  set('-', TOK_MINUS, TOK_COMPOUND_ASSIGN, TOK_INC_DEC, 0);
  set('*', TOK_STAR, TOK_COMPOUND_ASSIGN, 0, 0);
  set('/', TOK_SLASH, TOK_COMPOUND_ASSIGN, 0, 0);
  set('%', TOK_PERCENT, TOK_COMPOUND_ASSIGN, 0, 0);
  set('?', TOK_QMARK, 0, TOK_QQ, 0);
  set('&', 0, 0, TOK_AMPAMP, 0);
  set('|', 0, 0, TOK_PIPEPIPE, 0);
  return table;
}
constexpr std::array<Punctuation, 256> kPunctuation = make_punctuation();

// Inside a string literal: the bytes that end the fast run of plain characters (the quotes, a
// backslash, a line feed, and UTF-8 continuation bytes, which take no column).
constexpr std::array<bool, 256> make_string_stops() {
  std::array<bool, 256> stops{};
  for (unsigned char c : {'"', '\'', '\\', '\n'}) stops[c] = true;
  for (int c = 0x80; c < 0xC0; ++c) stops[c] = true;
  return stops;
}
constexpr std::array<bool, 256> kStringStops = make_string_stops();

bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Past the spaces at `p`, eight bytes at a time (the indentation after a line feed); the byte
// loop of the caller takes what is left.
const char* skip_spaces(const char* p, const char* end) {
  if constexpr (std::endian::native == std::endian::little) {
    while (end - p >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, 8);
      word ^= 0x2020202020202020u;
      if (word != 0) return p + (std::countr_zero(word) >> 3);
      p += 8;
    }
  }
  return p;
}

bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

// The reserved words and their tokens; the built-in type names are ordinary names.
struct Keyword {
  std::string_view text;
  int kind;
};
constexpr Keyword kKeywords[] = {
    {"and", TOK_AND},
    {"break", TOK_BREAK},
    {"case", TOK_CASE},
    {"catch", TOK_CATCH},
    {"class", TOK_CLASS},
    {"const", TOK_CONST},
    {"constructor", TOK_CONSTRUCTOR},
    {"continue", TOK_CONTINUE},
    {"default", TOK_DEFAULT},
    {"dict", TOK_DICT},
    {"do", TOK_DO},
    {"else", TOK_ELSE},
    {"extends", TOK_EXTENDS},
    {"false", TOK_FALSE},
    {"finally", TOK_FINALLY},
    {"for", TOK_FOR},
    {"func", TOK_FUNC},
    {"if", TOK_IF},
    {"import", TOK_IMPORT},
    {"in", TOK_IN},
    {"let", TOK_LET},
    {"list", TOK_LIST},
    {"not", TOK_NOT},
    {"null", TOK_NULL},
    {"or", TOK_OR},
    {"print", TOK_PRINT},
    {"return", TOK_RETURN},
    {"switch", TOK_SWITCH},
    {"this", TOK_THIS},
    {"true", TOK_TRUE},
    {"try", TOK_TRY},
    {"while", TOK_WHILE},
};

// The keywords by a perfect hash of first byte, last byte and length: a name is compared with
// at most one keyword, most often only by length. Where 16 bytes can be read from the name's
// start, the comparison takes two masked 8-byte words instead of a byte loop.
constexpr std::size_t kKeywordTableSize = 128;
constexpr std::size_t keyword_hash(unsigned char first, unsigned char last, std::size_t size) {
  return (first * 3u + last * 13u + size) & (kKeywordTableSize - 1);
}

struct KeywordSlot {
  std::uint64_t words[2] = {0, 0};  // the keyword's bytes, the first in the lowest bits, zero past its end
  std::uint64_t masks[2] = {0, 0};  // ones over its bytes
};

struct KeywordTable {
  std::array<KeywordSlot, kKeywordTableSize> slots{};
  std::array<unsigned char, kKeywordTableSize> sizes{};  // 0 for an empty slot
  std::array<short, kKeywordTableSize> kinds{};
};

constexpr KeywordTable make_keyword_table() {
  KeywordTable table{};
  for (const Keyword& keyword : kKeywords) {
    const std::string_view text = keyword.text;
    const std::size_t slot = keyword_hash(static_cast<unsigned char>(text.front()),
                                          static_cast<unsigned char>(text.back()), text.size());
    if (table.sizes[slot] != 0 || text.size() > 16) throw "keyword hash collision";  // fails the build
    for (std::size_t i = 0; i < text.size(); ++i) {
      const unsigned shift = static_cast<unsigned>(i % 8) * 8;
      table.slots[slot].words[i / 8] |= std::uint64_t{static_cast<unsigned char>(text[i])} << shift;
      table.slots[slot].masks[i / 8] |= std::uint64_t{0xFF} << shift;
    }
    table.sizes[slot] = static_cast<unsigned char>(text.size());
    table.kinds[slot] = static_cast<short>(keyword.kind);
  }
  return table;
}
constexpr KeywordTable kKeywordTable = make_keyword_table();

[[gnu::always_inline]] inline int keyword_kind(const char* word, std::size_t size, const char* end) {
  const std::size_t index =
      keyword_hash(static_cast<unsigned char>(word[0]), static_cast<unsigned char>(word[size - 1]), size);
  if (kKeywordTable.sizes[index] != size) return TOK_NAME;
  const KeywordSlot& slot = kKeywordTable.slots[index];
  if (std::endian::native == std::endian::little && end - word >= 16) {
    std::uint64_t first;
    std::uint64_t second;
    std::memcpy(&first, word, 8);
    std::memcpy(&second, word + 8, 8);
    const std::uint64_t difference =
        ((first & slot.masks[0]) ^ slot.words[0]) | ((second & slot.masks[1]) ^ slot.words[1]);
    return difference == 0 ? int{kKeywordTable.kinds[index]} : int{TOK_NAME};
  }
  for (std::size_t i = 0; i < size; ++i) {
    if (static_cast<unsigned char>(word[i]) != ((slot.words[i / 8] >> (i % 8 * 8)) & 0xFF)) return TOK_NAME;
  }
  return kKeywordTable.kinds[index];
}

// After one of these a `-` is a binary minus; anywhere else it is a prefix operator.
bool ends_operand(int kind) {
  switch (kind) {
    case TOK_NAME:
    case TOK_NUMBER:
    case TOK_STRING:
    case TOK_RPAR:
    case TOK_RSQB:
    case TOK_TRUE:
    case TOK_FALSE:
    case TOK_NULL:
    case TOK_THIS:
      return true;
    default:
      return false;
  }
}

}  // namespace

inline void Lexer::finish_token(Value& value, const char* start, const char* end, int column) {
  value.text = start;
  value.length = static_cast<int>(end - start);
  value.line = line_;
  value.column = column;
  value.opens_level = false;
  value.binary_operator = 0;
  value.member_access = false;
  token_start_ = start;
  pos_ = end;
}

inline int Lexer::open_level(Value& value, int kind) {
  value.opens_level = true;
  if (++open_levels_ > kMaxNestingDepth) [[unlikely]] return too_deep();
  return kind;
}

template <typename Test>
const char* Lexer::skip_run(const char* p, Test test) const {
  if (p < runs_end_) {
    while (test(static_cast<unsigned char>(*p))) ++p;
  } else {
    while (p < end_ && test(static_cast<unsigned char>(*p))) ++p;
  }
  return p;
}

Lexer::Lexer(std::string_view text, bool expression)
    : begin_(text.data()),
      pos_(text.data()),
      end_(text.data() + text.size()),
      scan_end_(text.data()),
      runs_end_(text.data()),
      column_origin_(reinterpret_cast<std::uintptr_t>(text.data()) - 1),
      pending_start_(expression ? TOK_START_EXPR : TOK_START_PROGRAM) {
  // A byte-order mark as the very first character is white space (and still column 1).
  if (text.size() >= 3 && std::memcmp(text.data(), "\xEF\xBB\xBF", 3) == 0) {
    pos_ += 3;
    column_origin_ += 2;
  }
  // Runs of name bytes (names, numbers) are scanned without a bound check where a byte that ends
  // them is known to follow: up to the last such byte of the text.
  for (const char* p = end_; p > begin_; --p) {
    if (!kNameBytes[static_cast<unsigned char>(p[-1])]) {
      runs_end_ = p;
      break;
    }
  }
}

ParserError Lexer::too_deep_here() const {
  ParserError failure;
  failure.kind = ParserError::Kind::TooDeep;
  failure.line = error_line();
  failure.column = error_column();
  failure.description = "Nesting too deep: more than " + std::to_string(kMaxNestingDepth) + " levels";
  return failure;
}

int Lexer::error_line() const {
  int line = 1;
  int column = 1;
  error_position(line, column);
  return line;
}

int Lexer::error_column() const {
  int line = 1;
  int column = 1;
  error_position(line, column);
  return column;
}

void Lexer::error_position(int& line, int& column) const {
  // Before the first token, both are 1. At the end of input, pos_ is still just after the last
  // real token, where the end is placed.
  if (token_start_) position_of(at_end_ ? pos_ : token_start_, at_end_ ? end_ : pos_, line, column);
}

std::string_view Lexer::last_token_text() const {
  if (at_end_ || !token_start_) return std::string_view();
  return std::string_view(token_start_, static_cast<std::size_t>(pos_ - token_start_));
}

void Lexer::position_of(const char* at, const char* scan, int& line, int& column) const {
  line = line_ - static_cast<int>(std::count(at, scan, '\n'));
  // Columns count code points: every byte but UTF-8 continuation bytes. Only a string, a block
  // comment or the byte-order mark holds those before a token on its line.
  const char* line_begin = at;
  while (line_begin > begin_ && line_begin[-1] != '\n') --line_begin;
  column = 1 + static_cast<int>(std::count_if(line_begin, at, [](char c) { return !is_continuation(c); }));
}

int Lexer::unreadable_at(const char* at, int line, int column, const char* reason) {
  ParserError failure;
  failure.kind = ParserError::Kind::UnreadableText;
  failure.line = line;
  failure.column = column;
  std::size_t offset = 0;
  std::string_view rest(at, static_cast<std::size_t>(end_ - at));
  char32_t cp = next_code_point(rest, offset);
  // A byte that is not UTF-8 decodes as U+FFFD; it is named, not shown.
  bool replacement = cp == 0xFFFD && rest.substr(0, 3) != "\xEF\xBF\xBD";
  std::string shown;
  if (is_printable(cp) && !replacement) {
    append_utf8(shown, cp);
  } else {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
    shown = buffer;
  }
  failure.description = "Unexpected character '" + shown + "' at line " + std::to_string(line) + ", column " +
                        std::to_string(column);
  if (reason) failure.description += std::string(" (") + reason + ")";
  error = std::move(failure);
  return TOK_TAVRO_YYerror;
}

int Lexer::stop(Value& value) {
  value = Value{};
  if (pending_start_) {
    const int start = pending_start_;
    pending_start_ = 0;
    scan_end_ = end_;
    return start;
  }
  at_end_ = true;
  scan_end_ = begin_;
  return TOK_YYEOF;
}

int Lexer::too_deep() {
  error = too_deep_here();
  return TOK_TAVRO_YYerror;
}

int Lexer::comment_then_next(Value& value, const char* p) {
  const char* const end = end_;
  // Every comment and all white space up to the next token, so that scan() meets no comment at
  // its start and the two never call each other more than once per token.
  do {
    const char* const opening = p;
    if (p[1] == '/') {
      // The rest of the line is skipped; the next line resets the column count.
      const void* newline = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
      p = newline ? static_cast<const char*>(newline) : end;
    } else {
      const int opening_line = line_;
      const int opening_column = column_of(opening);
      p += 2;
      while (true) {
        if (p + 1 >= end) {
          value = Value{};
          return unreadable_at(opening, opening_line, opening_column, "unterminated comment");
        }
        const unsigned char b = static_cast<unsigned char>(*p);
        if (b == '*' && p[1] == '/') {
          p += 2;
          break;
        }
        ++p;
        if (b == '\n') {
          new_line(p);
        } else if (is_continuation(b)) {
          ++column_origin_;
        }
      }
    }
    if (comments_) {
      comments_->push_back(CommentSpan{static_cast<std::uint32_t>(opening - begin_),
                                       static_cast<std::uint32_t>(p - begin_)});
    }
    while (p < end && kActions[static_cast<unsigned char>(*p)] <= kLineFeed) {
      if (*p++ == '\n') new_line(p);
    }
  } while (p + 1 < end && *p == '/' && (p[1] == '/' || p[1] == '*'));
  return scan(value, p);
}

int Lexer::string_token(Value& value, const char* start) {
  // A string stays on one line; every escape it holds must decode (see literals.hpp).
  // The column is taken first: the string's own multi-byte characters come after its start.
  const int column = column_of(start);
  const char quote = *start;
  const char* const end = end_;
  const std::uintptr_t saved_origin = column_origin_;
  const char* p = start + 1;
  while (true) {
    while (p < end && !kStringStops[static_cast<unsigned char>(*p)]) ++p;
    if (p >= end || *p == '\n') {
      column_origin_ = saved_origin;
      value = Value{};
      return unreadable_at(start, line_, column, "unterminated string literal");
    }
    const unsigned char b = static_cast<unsigned char>(*p);
    if (b == static_cast<unsigned char>(quote)) {
      ++p;
      break;
    }
    if (b == '\\') {
      const std::size_t length = admitted_escape_length(std::string_view(p, static_cast<std::size_t>(end - p)));
      if (length == 0) {
        column_origin_ = saved_origin;
        value = Value{};
        const bool at_line_end = p + 1 >= end || p[1] == '\n';
        return unreadable_at(start, line_, column,
                             at_line_end ? "unterminated string literal" : "invalid escape sequence");
      }
      for (std::size_t i = 1; i < length; ++i) {
        if (is_continuation(static_cast<unsigned char>(p[i]))) ++column_origin_;
      }
      p += length;
      continue;
    }
    if (is_continuation(b)) ++column_origin_;
    ++p;  // a continuation byte, or the other quote
  }
  finish_token(value, start, p, column);
  return TOK_STRING;
}

int Lexer::previous_kind() const {
  if (!token_start_) return 0;
  const unsigned char c = static_cast<unsigned char>(*token_start_);
  switch (kActions[c]) {
    case kName:
      return keyword_kind(token_start_, static_cast<std::size_t>(pos_ - token_start_), end_);
    case kDigit:
      return TOK_NUMBER;
    case kQuote:
      return TOK_STRING;
    case kSingle:
      return kPunctuation[c].alone;
    default:
      return 0;  // an operator: what follows one never depends on which it is
  }
}

int Lexer::name_token(Value& value, const char* start) {
  const char* const p = skip_run(start + 1, [](unsigned char c) { return kNameBytes[c]; });
  finish_token(value, start, p, column_of(start));
  const int kind = keyword_kind(start, static_cast<std::size_t>(p - start), end_);
  return kind == TOK_NOT ? open_level(value, kind) : kind;
}

int Lexer::operator_token(Value& value, const char* start) {
  const int column = column_of(start);
  const unsigned char c = static_cast<unsigned char>(*start);
  const Punctuation& punctuation = kPunctuation[c];
  const char* p = start + 1;
  const char following = p < end_ ? *p : '\0';
  int kind;
  if (punctuation.doubled && following == static_cast<char>(c)) {
    ++p;
    kind = punctuation.doubled;
  } else if (punctuation.with_equals && following == '=') {
    ++p;
    kind = punctuation.with_equals;
  } else if (punctuation.alone) {
    kind = punctuation.alone;
  } else {
    value = Value{};
    return unreadable_at(start, line_, column, nullptr);
  }
  // The kind of the token before, read before this one takes its place.
  const int previous = kind == TOK_MINUS || kind == TOK_LESSTHAN ? previous_kind() : 0;
  finish_token(value, start, p, column);
  switch (kind) {
    case TOK_BANG:
    case TOK_QMARK:
      return open_level(value, kind);
    case TOK_MINUS:
      return ends_operand(previous) ? kind : open_level(value, kind);
    case TOK_LESSTHAN:
      // The "<" of `list<T>` and `dict<K, V>` opens a level of type nesting.
      return previous == TOK_LIST || previous == TOK_DICT ? open_level(value, kind) : kind;
    default:
      return kind;
  }
}

int Lexer::next(Value& value) { return scan(value, pos_); }

inline int Lexer::scan(Value& value, const char* p) {
  // end_ itself except while a call must stop at once (see scan_end_).
  const char* const end = scan_end_;
  Action action;
  while (true) {
    if (p >= end) [[unlikely]] return stop(value);
    action = kActions[static_cast<unsigned char>(*p)];
    if (action > kLineFeed) break;
    ++p;
    if (action == kLineFeed) {
      new_line(p);
      p = skip_spaces(p, end);
    }
  }
  const char* const start = p;
  // Names, numbers and punctuation hold no multi-byte character: their column is taken when they
  // are finished, which keeps one value fewer alive while they are scanned.
  switch (action) {
    case kName:
      return name_token(value, start);
    case kDigit: {
      p = skip_run(p + 1, is_digit);
      if (p + 1 < end_ && *p == '.' && is_digit(static_cast<unsigned char>(p[1]))) p = skip_run(p + 2, is_digit);
      finish_token(value, start, p, column_of(start));
      return TOK_NUMBER;
    }
    case kSingle: {
      const Punctuation& punctuation = kPunctuation[static_cast<unsigned char>(*start)];
      finish_token(value, start, p + 1, column_of(start));
      if (punctuation.level > 0) return open_level(value, punctuation.alone);
      open_levels_ += punctuation.level;
      return punctuation.alone;
    }
    case kOperator:
      return operator_token(value, start);
    case kSlash:
      if (p + 1 < end && (p[1] == '/' || p[1] == '*')) return comment_then_next(value, p);
      return operator_token(value, start);
    case kQuote:
      return string_token(value, start);
    default:
      value = Value{};
      return unreadable_at(start, line_, column_of(start), nullptr);
  }
}

}  // namespace tavro::frontend::detail
