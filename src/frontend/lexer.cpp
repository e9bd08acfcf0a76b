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

// Character classes of the bytes that begin and continue names and numbers.
constexpr unsigned char kNameStart = 1;
constexpr unsigned char kNameChar = 2;
constexpr unsigned char kDigit = 4;

constexpr std::array<unsigned char, 256> make_classes() {
  std::array<unsigned char, 256> classes{};
  for (int c = 0; c < 256; ++c) {
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    bool digit = c >= '0' && c <= '9';
    classes[c] =
        static_cast<unsigned char>((letter ? kNameStart | kNameChar : 0) | (digit ? kNameChar | kDigit : 0));
  }
  return classes;
}
constexpr std::array<unsigned char, 256> kClasses = make_classes();

bool is_name_start(unsigned char c) { return kClasses[c] & kNameStart; }
bool is_name_char(unsigned char c) { return kClasses[c] & kNameChar; }
bool is_digit(unsigned char c) { return kClasses[c] & kDigit; }

// The reserved words and their tokens; the built-in type names are ordinary names.
int keyword_kind(std::string_view word) {
  struct Keyword {
    std::string_view text;
    int kind;
  };
  static constexpr Keyword kKeywords[] = {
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
  // The table is in alphabetical order; this gives, for each first letter, where its keywords end.
  static constexpr auto kEndOfLetter = [] {
    std::array<unsigned char, 26> ends{};
    std::size_t k = 0;
    for (int letter = 0; letter < 26; ++letter) {
      while (k < std::size(kKeywords) && kKeywords[k].text[0] == 'a' + letter) ++k;
      ends[letter] = static_cast<unsigned char>(k);
    }
    return ends;
  }();
  // Most names are not keywords; every keyword is 2 to 11 letters, all lower case.
  if (word.size() < 2 || word.size() > 11 || word[0] < 'a' || word[0] > 'z') return TOK_NAME;
  const int letter = word[0] - 'a';
  for (std::size_t k = letter ? kEndOfLetter[letter - 1] : 0; k < kEndOfLetter[letter]; ++k) {
    if (kKeywords[k].text == word) return kKeywords[k].kind;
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

bool Lexer::skip_space() {
  while (pos_ < end_) {
    char c = *pos_;
    if (c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f') {
      ++pos_;
    } else if (c == '\n') {
      new_line(++pos_);
    } else if (c == '/' && pos_ + 1 < end_ && pos_[1] == '/') {
      const void* newline = std::memchr(pos_, '\n', static_cast<std::size_t>(end_ - pos_));
      // The rest of the line is skipped; the next line resets the column count.
      pos_ = newline ? static_cast<const char*>(newline) : end_;
    } else if (c == '/' && pos_ + 1 < end_ && pos_[1] == '*') {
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
          break;
        }
        ++pos_;
        if (b == '\n') {
          new_line(pos_);
        } else if ((b & 0xC0) == 0x80) {
          ++continuation_bytes_;
        }
      }
    } else {
      return true;
    }
  }
  return true;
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
  if (pending_start_) {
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
  unsigned char c = static_cast<unsigned char>(*pos_);
  int kind = TOK_TAVRO_YYUNDEF;

  if (is_name_start(c)) {
    do ++pos_;
    while (pos_ < end_ && is_name_char(static_cast<unsigned char>(*pos_)));
    kind = keyword_kind(std::string_view(start, static_cast<std::size_t>(pos_ - start)));
  } else if (is_digit(c)) {
    do ++pos_;
    while (pos_ < end_ && is_digit(static_cast<unsigned char>(*pos_)));
    if (pos_ + 1 < end_ && *pos_ == '.' && is_digit(static_cast<unsigned char>(pos_[1]))) {
      ++pos_;
      do ++pos_;
      while (pos_ < end_ && is_digit(static_cast<unsigned char>(*pos_)));
    }
    kind = TOK_NUMBER;
  } else if (c == '"' || c == '\'') {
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
  } else {
    ++pos_;
    switch (c) {
      case '(':
        kind = TOK_LPAR;
        break;
      case ')':
        kind = TOK_RPAR;
        break;
      case '{':
        kind = TOK_LBRACE;
        break;
      case '}':
        kind = TOK_RBRACE;
        break;
      case '[':
        kind = TOK_LSQB;
        break;
      case ']':
        kind = TOK_RSQB;
        break;
      case ',':
        kind = TOK_COMMA;
        break;
      case '.':
        kind = TOK_DOT;
        break;
      case ':':
        kind = TOK_COLON;
        break;
      case ';':
        kind = TOK_SEMICOLON;
        break;
      case '=':
        if (pos_ < end_ && *pos_ == '=')
          ++pos_, kind = TOK_EQEQ;
        else
          kind = TOK_EQUAL;
        break;
      case '!':
        if (pos_ < end_ && *pos_ == '=')
          ++pos_, kind = TOK_NOTEQ;
        else
          kind = TOK_BANG;
        break;
      case '<':
        if (pos_ < end_ && *pos_ == '=')
          ++pos_, kind = TOK_LESSEQ;
        else
          kind = TOK_LESSTHAN;
        break;
      case '>':
        if (pos_ < end_ && *pos_ == '=')
          ++pos_, kind = TOK_MOREEQ;
        else
          kind = TOK_MORETHAN;
        break;
      case '+':
      case '-':
        if (pos_ < end_ && *pos_ == static_cast<char>(c))
          ++pos_, kind = TOK_INC_DEC;
        else if (pos_ < end_ && *pos_ == '=')
          ++pos_, kind = TOK_COMPOUND_ASSIGN;
        else
          kind = c == '+' ? TOK_PLUS : TOK_MINUS;
        break;
      case '*':
      case '/':
      case '%':
        if (pos_ < end_ && *pos_ == '=')
          ++pos_, kind = TOK_COMPOUND_ASSIGN;
        else
          kind = c == '*' ? TOK_STAR : c == '/' ? TOK_SLASH : TOK_PERCENT;
        break;
      case '?':
        if (pos_ < end_ && *pos_ == '?')
          ++pos_, kind = TOK_QQ;
        else
          kind = TOK_QMARK;
        break;
      case '&':
        if (pos_ < end_ && *pos_ == '&') ++pos_, kind = TOK_AMPAMP;
        break;
      case '|':
        if (pos_ < end_ && *pos_ == '|') ++pos_, kind = TOK_PIPEPIPE;
        break;
      default:
        break;
    }
    if (kind == TOK_TAVRO_YYUNDEF) {
      pos_ = start;
      return unreadable(start, nullptr);
    }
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

  int previous = previous_kind_;
  previous_kind_ = kind;
  switch (kind) {
    case TOK_LPAR:
    case TOK_LBRACE:
    case TOK_LSQB:
      return open_level(kind, value);
    case TOK_RPAR:
    case TOK_RBRACE:
    case TOK_RSQB:
      --open_levels_;
      return kind;
    case TOK_BANG:
    case TOK_NOT:
    case TOK_QMARK:
      return open_level(kind, value);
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
