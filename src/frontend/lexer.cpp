#include "frontend/lexer.hpp"

#include <array>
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
  kUnreadable,  // no token begins with it
  kBlank,       // space, tab, CR, VT, FF
  kLineFeed,
  kName,
  kDigit,
  kQuote,
  kPunctuation,  // a token of its own or the first byte of a two-byte operator
};

// For each byte: its action, and for punctuation the token it makes alone, the token it makes
// followed by `=`, and the token it makes doubled (0 where there is none).
struct ByteClass {
  Action action = kUnreadable;
  bool name_char = false;  // continues a name
  short alone = 0;
  short with_equals = 0;
  short doubled = 0;
};

constexpr std::array<ByteClass, 256> make_classes() {
  std::array<ByteClass, 256> classes{};
  for (int c = 0; c < 256; ++c) {
    ByteClass& k = classes[c];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    const bool digit = c >= '0' && c <= '9';
    k.name_char = letter || digit;
    if (letter) k.action = kName;
    if (digit) k.action = kDigit;
  }
  for (unsigned char c : {' ', '\t', '\r', '\v', '\f'}) classes[c].action = kBlank;
  classes['\n'].action = kLineFeed;
  classes['"'].action = kQuote;
  classes['\''].action = kQuote;
  auto punctuation = [&](unsigned char c, short alone, short with_equals, short doubled) {
    classes[c].action = kPunctuation;
    classes[c].alone = alone;
    classes[c].with_equals = with_equals;
    classes[c].doubled = doubled;
  };
  punctuation('(', TOK_LPAR, 0, 0);
  punctuation(')', TOK_RPAR, 0, 0);
  punctuation('{', TOK_LBRACE, 0, 0);
  punctuation('}', TOK_RBRACE, 0, 0);
  punctuation('[', TOK_LSQB, 0, 0);
  punctuation(']', TOK_RSQB, 0, 0);
  punctuation(',', TOK_COMMA, 0, 0);
  punctuation('.', TOK_DOT, 0, 0);
  punctuation(':', TOK_COLON, 0, 0);
  punctuation(';', TOK_SEMICOLON, 0, 0);
  punctuation('=', TOK_EQUAL, TOK_EQEQ, 0);
  punctuation('!', TOK_BANG, TOK_NOTEQ, 0);
  punctuation('<', TOK_LESSTHAN, TOK_LESSEQ, 0);
  punctuation('>', TOK_MORETHAN, TOK_MOREEQ, 0);
  punctuation('+', TOK_PLUS, TOK_COMPOUND_ASSIGN, TOK_INC_DEC);
  punctuation('-', TOK_MINUS, TOK_COMPOUND_ASSIGN, TOK_INC_DEC);
  punctuation('*', TOK_STAR, TOK_COMPOUND_ASSIGN, 0);
  punctuation('/', TOK_SLASH, TOK_COMPOUND_ASSIGN, 0);
  punctuation('%', TOK_PERCENT, TOK_COMPOUND_ASSIGN, 0);
  punctuation('?', TOK_QMARK, 0, TOK_QQ);
  punctuation('&', 0, 0, TOK_AMPAMP);
  punctuation('|', 0, 0, TOK_PIPEPIPE);
  return classes;
}
constexpr std::array<ByteClass, 256> kClasses = make_classes();

bool is_name_char(unsigned char c) { return kClasses[c].name_char; }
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
constexpr std::size_t kLongestKeyword = 11;

// The keywords by first letter and length: a name is compared with at most the three keywords
// that share both (`catch`, `class` and `const`). Entries are one plus an index into kKeywords, 0
// for none.
using KeywordSlots = std::array<std::array<unsigned char, 3>, 26 * (kLongestKeyword + 1)>;
constexpr KeywordSlots make_keyword_slots() {
  KeywordSlots slots{};
  for (std::size_t k = 0; k < std::size(kKeywords); ++k) {
    auto& slot = slots[static_cast<std::size_t>(kKeywords[k].text[0] - 'a') * (kLongestKeyword + 1) +
                       kKeywords[k].text.size()];
    std::size_t free = 0;
    while (slot[free] != 0) ++free;  // past the end (no constant) when more keywords share a slot
    slot[free] = static_cast<unsigned char>(k + 1);
  }
  return slots;
}
constexpr KeywordSlots kKeywordSlots = make_keyword_slots();

int keyword_kind(const char* word, std::size_t size) {
  // Most names are not keywords; every keyword is 2 to 11 letters, all lower case.
  const unsigned letter = static_cast<unsigned char>(word[0]) - static_cast<unsigned>('a');
  if (size < 2 || size > kLongestKeyword || letter >= 26) return TOK_NAME;
  for (unsigned char entry : kKeywordSlots[letter * (kLongestKeyword + 1) + size]) {
    if (entry == 0) break;
    const Keyword& keyword = kKeywords[entry - 1];
    std::size_t i = 1;
    while (i < size && keyword.text[i] == word[i]) ++i;
    if (i == size) return keyword.kind;
  }
  return TOK_NAME;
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

Lexer::Lexer(std::string_view text, bool expression)
    : begin_(text.data()),
      pos_(text.data()),
      end_(text.data() + text.size()),
      line_start_(text.data()),
      pending_start_(expression ? TOK_START_EXPR : TOK_START_PROGRAM) {
  // A byte-order mark as the very first character is white space (and still column 1).
  if (text.size() >= 3 && std::memcmp(text.data(), "\xEF\xBB\xBF", 3) == 0) {
    pos_ += 3;
    continuation_bytes_ = 2;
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

int Lexer::unreadable(const char* at, const char* reason) {
  return unreadable_at(at, line_, column_at(at), reason);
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

inline bool Lexer::skip_space() {
  // The scanning position stays in a local while it moves; comments update it themselves.
  const char* p = pos_;
  const char* const end = end_;
  while (p < end) {
    const char c = *p;
    if (c == ' ') {
      ++p;
    } else if (c == '\n') {
      new_line(++p);
    } else if (kClasses[static_cast<unsigned char>(c)].action == kBlank) {
      ++p;
    } else if (c == '/' && p + 1 < end && (p[1] == '/' || p[1] == '*')) {
      pos_ = p;
      if (!skip_comment()) return false;
      p = pos_;
    } else {
      break;
    }
  }
  pos_ = p;
  return true;
}

bool Lexer::skip_comment() {
  if (pos_[1] == '/') {
    const void* newline = std::memchr(pos_, '\n', static_cast<std::size_t>(end_ - pos_));
    // The rest of the line is skipped; the next line resets the column count.
    pos_ = newline ? static_cast<const char*>(newline) : end_;
    return true;
  }
  const char* opening = pos_;
  int opening_column = column_at(opening);
  int opening_line = line_;
  pos_ += 2;
  while (true) {
    if (pos_ + 1 >= end_) {
      pos_ = end_;
      unreadable_at(opening, opening_line, opening_column, "unterminated comment");
      return false;
    }
    unsigned char b = static_cast<unsigned char>(*pos_);
    if (b == '*' && pos_[1] == '/') {
      pos_ += 2;
      return true;
    }
    ++pos_;
    if (b == '\n') {
      new_line(pos_);
    } else if ((b & 0xC0) == 0x80) {
      ++continuation_bytes_;
    }
  }
}

int Lexer::open_level(int kind, Value& value) {
  value.opens_level = true;
  if (++open_levels_ > kMaxNestingDepth) {
    error = too_deep_here();
    return TOK_TAVRO_YYerror;
  }
  return kind;
}

int Lexer::next(Value& value) {
  value = Value{};
  if (pending_start_) [[unlikely]] {
    int start = pending_start_;
    pending_start_ = 0;
    return start;
  }
  if (!skip_space()) return TOK_TAVRO_YYerror;
  if (pos_ >= end_) {
    at_end_ = true;
    return TOK_YYEOF;
  }
  const char* start = pos_;
  // Taken before the token is scanned: a string's own multi-byte characters come after its start.
  const int column = column_at(start);
  const unsigned char c = static_cast<unsigned char>(*pos_);
  const ByteClass& byte_class = kClasses[c];
  int kind;

  switch (byte_class.action) {
    case kName: {
      const char* p = start + 1;
      while (p < end_ && is_name_char(static_cast<unsigned char>(*p))) ++p;
      pos_ = p;
      kind = keyword_kind(start, static_cast<std::size_t>(p - start));
      break;
    }
    case kDigit: {
      const char* p = start + 1;
      while (p < end_ && is_digit(static_cast<unsigned char>(*p))) ++p;
      if (p + 1 < end_ && *p == '.' && is_digit(static_cast<unsigned char>(p[1]))) {
        p += 2;
        while (p < end_ && is_digit(static_cast<unsigned char>(*p))) ++p;
      }
      pos_ = p;
      kind = TOK_NUMBER;
      break;
    }
    case kQuote: {
      // A string stays on one line; every escape it holds must decode (see literals.hpp).
      int saved_continuation = continuation_bytes_;
      ++pos_;
      while (true) {
        if (pos_ >= end_ || *pos_ == '\n') {
          continuation_bytes_ = saved_continuation;
          return unreadable(start, "unterminated string literal");
        }
        unsigned char b = static_cast<unsigned char>(*pos_);
        if (b == c) {
          ++pos_;
          break;
        }
        if (b == '\\') {
          std::size_t length =
              admitted_escape_length(std::string_view(pos_, static_cast<std::size_t>(end_ - pos_)));
          if (length == 0) {
            continuation_bytes_ = saved_continuation;
            bool at_line_end = pos_ + 1 >= end_ || pos_[1] == '\n';
            return unreadable(start, at_line_end ? "unterminated string literal" : "invalid escape sequence");
          }
          for (std::size_t i = 1; i < length; ++i) {
            if ((static_cast<unsigned char>(pos_[i]) & 0xC0) == 0x80) ++continuation_bytes_;
          }
          pos_ += length;
          continue;
        }
        if ((b & 0xC0) == 0x80) ++continuation_bytes_;
        ++pos_;
      }
      kind = TOK_STRING;
      break;
    }
    case kPunctuation: {
      ++pos_;
      const char following = pos_ < end_ ? *pos_ : '\0';
      if (byte_class.doubled && following == static_cast<char>(c)) {
        ++pos_;
        kind = byte_class.doubled;
      } else if (byte_class.with_equals && following == '=') {
        ++pos_;
        kind = byte_class.with_equals;
      } else if (byte_class.alone) {
        kind = byte_class.alone;
      } else {
        pos_ = start;
        return unreadable(start, nullptr);
      }
      break;
    }
    default:
      return unreadable(start, nullptr);
  }

  token_text_ = std::string_view(start, static_cast<std::size_t>(pos_ - start));
  token_line_ = line_;
  token_column_ = column;
  end_line_ = line_;
  end_column_ = column_at(pos_);
  value.text = start;
  value.length = static_cast<int>(pos_ - start);
  value.line = token_line_;
  value.column = token_column_;

  const int previous = previous_kind_;
  previous_kind_ = kind;
  // Names, numbers and strings (most tokens) neither open nor close a nesting level.
  if (byte_class.action != kPunctuation) return kind == TOK_NOT ? open_level(kind, value) : kind;
  switch (kind) {
    case TOK_LPAR:
    case TOK_LBRACE:
    case TOK_LSQB:
    case TOK_BANG:
    case TOK_QMARK:
      return open_level(kind, value);
    case TOK_RPAR:
    case TOK_RBRACE:
    case TOK_RSQB:
      --open_levels_;
      return kind;
    case TOK_MINUS:
      return ends_operand(previous) ? kind : open_level(kind, value);
    case TOK_LESSTHAN:
      // The "<" of `list<T>` and `dict<K, V>` opens a level of type nesting.
      return previous == TOK_LIST || previous == TOK_DICT ? open_level(kind, value) : kind;
    default:
      return kind;
  }
}

}  // namespace tavro::frontend::detail
