#include "frontend/literals.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>
#include <system_error>

#include "compat/std_compat.hpp"

namespace tavro::frontend::detail {

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool is_octal(char c) { return c >= '0' && c <= '7'; }

// The value of `count` hex digits after the escape letter, or -1 when they are not all there.
long hex_run(std::string_view rest, std::size_t count) {
  if (rest.size() < count + 2) return -1;
  long value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    int digit = hex_value(rest[2 + i]);
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

// The value of digits '.' digits whose significant digits, read as one integer, and whose power of
// ten (the number of digits after the dot) are both exact doubles: their quotient is then the
// nearest double, as from_chars gives it. Nothing for any other literal.
std::optional<double> exact_quotient(std::string_view text, std::size_t dot) {
  constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                     1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const std::size_t fraction_digits = text.size() - dot - 1;
  if (fraction_digits >= std::size(kPowersOfTen)) return std::nullopt;
  std::uint64_t significand = 0;
  int significant_digits = 0;
  for (char c : text) {
    if (c == '.' || (significand == 0 && c == '0')) continue;
    // Fifteen digits stay below 2^53.
    if (++significant_digits > 15) return std::nullopt;
    significand = significand * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return static_cast<double>(significand) / kPowersOfTen[fraction_digits];
}

}  // namespace

ast::LiteralValue number_value(std::string_view text, TextInterner& texts) {
  // Number tokens are short: plain loops find the point and the first digit that is not 0.
  std::size_t dot = 0;
  while (dot < text.size() && text[dot] != '.') ++dot;
  if (dot < text.size()) {
    if (const std::optional<double> quotient = exact_quotient(text, dot)) return *quotient;
    double value = 0.0;
    // from_chars rounds to the nearest double; the lexer only admits digits '.' digits.
    const auto result = compat::from_chars_double(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
      // from_chars leaves `value` alone here. The nearest double of a literal beyond the largest
      // one is infinity; of one too close to zero for the smallest, zero.
      const bool has_whole_part = text.find_first_not_of('0') < text.find('.');
      value = has_whole_part ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return value;
  }
  std::size_t first = 0;
  while (first < text.size() && text[first] == '0') ++first;
  return ast::BigInteger{texts.text(first == text.size() ? std::string_view("0") : text.substr(first))};
}

std::size_t admitted_escape_length(std::string_view rest) {
  // rest[0] is the backslash.
  if (rest.size() < 2 || rest[1] == '\n') return 0;
  long value = 0;
  switch (rest[1]) {
    case 'x':
      return hex_run(rest, 2) < 0 ? 0 : 4;
    case 'u':
      value = hex_run(rest, 4);
      // Lone surrogates decode in Python but cannot be written out as UTF-8 later.
      return value < 0 || (value >= 0xD800 && value <= 0xDFFF) ? 0 : 6;
    case 'U':
      value = hex_run(rest, 8);
      return value < 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF) ? 0 : 10;
    case 'N':
      return 0;
    default: {
      // Any other character, which may be a multi-byte one.
      std::size_t pos = 1;
      next_code_point(rest, pos);
      return pos;
    }
  }
}

std::string decode_string_literal(std::string_view token) {
  std::string out;
  if (token.size() < 2) return out;
  std::string_view body = token.substr(1, token.size() - 2);
  out.reserve(body.size());
  std::size_t i = 0;
  while (i < body.size()) {
    std::size_t backslash = body.find('\\', i);
    if (backslash == std::string_view::npos) {
      out.append(body.substr(i));
      break;
    }
    out.append(body.substr(i, backslash - i));
    i = backslash;
    if (i + 1 >= body.size()) {
      out.push_back('\\');
      break;
    }
    char c = body[i + 1];
    switch (c) {
      case '\\':
        out.push_back('\\');
        i += 2;
        continue;
      case '\'':
        out.push_back('\'');
        i += 2;
        continue;
      case '"':
        out.push_back('"');
        i += 2;
        continue;
      case 'a':
        out.push_back('\a');
        i += 2;
        continue;
      case 'b':
        out.push_back('\b');
        i += 2;
        continue;
      case 'f':
        out.push_back('\f');
        i += 2;
        continue;
      case 'n':
        out.push_back('\n');
        i += 2;
        continue;
      case 'r':
        out.push_back('\r');
        i += 2;
        continue;
      case 't':
        out.push_back('\t');
        i += 2;
        continue;
      case 'v':
        out.push_back('\v');
        i += 2;
        continue;
      case 'x':
      case 'u':
      case 'U': {
        std::size_t digits = c == 'x' ? 2 : c == 'u' ? 4 : 8;
        long value = hex_run(body.substr(i), digits);
        if (value < 0) {  // not admitted by the lexer; kept as written
          out.push_back('\\');
          i += 1;
          continue;
        }
        append_utf8(out, static_cast<char32_t>(value));
        i += 2 + digits;
        continue;
      }
      default:
        break;
    }
    if (is_octal(c)) {
      char32_t value = 0;
      std::size_t j = i + 1;
      for (int n = 0; n < 3 && j < body.size() && is_octal(body[j]); ++n, ++j)
        value = value * 8 + (body[j] - '0');
      append_utf8(out, value);
      i = j;
      continue;
    }
    // An unknown escape stays as written, backslash included.
    out.push_back('\\');
    i += 1;
  }
  return out;
}

std::vector<InterpolationMatch> find_interpolations(std::string_view value) {
  std::vector<InterpolationMatch> matches;
  std::size_t pos = 0;
  while (true) {
    std::size_t start = value.find("${", pos);
    if (start == std::string_view::npos) break;
    std::size_t brace = start + 2;
    while (brace < value.size() && value[brace] != '{' && value[brace] != '}') ++brace;
    if (brace == value.size()) brace = std::string_view::npos;
    if (brace != std::string_view::npos && value[brace] == '}') {
      matches.push_back({start, brace + 1, start + 2, brace});
      pos = brace + 1;
    } else {
      pos = start + 1;
    }
  }
  return matches;
}

char32_t next_code_point(std::string_view text, std::size_t& pos) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char b0 = byte(pos);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  int length = b0 >= 0xF0 && b0 <= 0xF4 ? 4 : b0 >= 0xE0 ? (b0 <= 0xEF ? 3 : 0) : b0 >= 0xC2 ? 2 : 0;
  if (length == 0 || pos + length > text.size()) {
    ++pos;
    return 0xFFFD;
  }
  char32_t cp = b0 & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    unsigned char b = byte(pos + i);
    if ((b & 0xC0) != 0x80) {
      ++pos;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
  if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++pos;
    return 0xFFFD;
  }
  pos += length;
  return cp;
}

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::size_t count_code_points(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size(); ++count) next_code_point(text, pos);
  return count;
}

bool is_unicode_whitespace(char32_t cp) {
  switch (cp) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x1C:
    case 0x1D:
    case 0x1E:
    case 0x1F:
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return cp >= 0x2000 && cp <= 0x200A;
  }
}

std::string_view trim_whitespace(std::string_view text) {
  // Most texts (every interpolated expression written without padding) begin and end with an ASCII
  // character that is not white space; an ASCII byte is always a character of its own.
  if (!text.empty() && static_cast<unsigned char>(text.front()) < 0x80 &&
      static_cast<unsigned char>(text.back()) < 0x80 && !is_unicode_whitespace(static_cast<unsigned char>(text.front())) &&
      !is_unicode_whitespace(static_cast<unsigned char>(text.back()))) {
    return text;
  }
  // One forward pass: the result runs from the first to the end of the last non-space character.
  std::size_t begin = text.size();
  std::size_t end = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t start = pos;
    if (!is_unicode_whitespace(next_code_point(text, pos))) {
      if (begin == text.size()) begin = start;
      end = pos;
    }
  }
  return begin < end ? text.substr(begin, end - begin) : std::string_view();
}

std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t line_start = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    unsigned char b = static_cast<unsigned char>(text[pos]);
    std::size_t boundary = 0;  // length of the boundary starting at pos
    if (b == '\n' || b == '\v' || b == '\f' || b == 0x1C || b == 0x1D || b == 0x1E) {
      boundary = 1;
    } else if (b == '\r') {
      boundary = pos + 1 < text.size() && text[pos + 1] == '\n' ? 2 : 1;
    } else if (b == 0xC2 && pos + 1 < text.size() && static_cast<unsigned char>(text[pos + 1]) == 0x85) {
      boundary = 2;
    } else if (b == 0xE2 && pos + 2 < text.size() && static_cast<unsigned char>(text[pos + 1]) == 0x80 &&
               (static_cast<unsigned char>(text[pos + 2]) == 0xA8 ||
                static_cast<unsigned char>(text[pos + 2]) == 0xA9)) {
      boundary = 3;
    }
    if (boundary == 0) {
      ++pos;
      continue;
    }
    lines.emplace_back(text.substr(line_start, pos - line_start));
    pos += boundary;
    line_start = pos;
  }
  if (line_start < text.size()) lines.emplace_back(text.substr(line_start));
  return lines;
}

namespace {

// The bytes that can begin a line boundary other than LF: CR, VT, FF, 0x1C-0x1E, and the lead
// bytes of U+0085 (C2) and of U+2028/U+2029 (E2).
bool may_begin_other_boundary(unsigned char b) {
  return (b >= 0x0B && b <= 0x0D) || (b >= 0x1C && b <= 0x1E) || b == 0xC2 || b == 0xE2;
}

// Whether the bytes from `i` on begin a line boundary other than LF.
bool other_boundary_at(const unsigned char* bytes, std::size_t size, std::size_t i) {
  unsigned char b = bytes[i];
  if (b == '\r') return !(i + 1 < size && bytes[i + 1] == '\n');
  if (b == 0xC2) return i + 1 < size && bytes[i + 1] == 0x85;
  if (b == 0xE2) return i + 2 < size && bytes[i + 1] == 0x80 && (bytes[i + 2] == 0xA8 || bytes[i + 2] == 0xA9);
  return may_begin_other_boundary(b);  // VT, FF or 0x1C-0x1E
}

}  // namespace

bool breaks_only_at_line_feeds(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  std::size_t i = 0;
  // Sixteen bytes at a time: one vector comparison finds whether any of them may begin a boundary,
  // and only such groups are looked at byte by byte.
  using Bytes = unsigned char __attribute__((vector_size(16)));
  for (; i + 16 <= size; i += 16) {
    Bytes v;
    std::memcpy(&v, bytes + i, sizeof v);
    Bytes hits = ((v - 0x0B) <= 2) | ((v - 0x1C) <= 2) | (v == 0xC2) | (v == 0xE2);
    std::uint64_t halves[2];
    std::memcpy(halves, &hits, sizeof halves);
    if ((halves[0] | halves[1]) == 0) continue;
    for (std::size_t j = i; j < i + 16; ++j) {
      if (other_boundary_at(bytes, size, j)) return false;
    }
  }
  for (; i < size; ++i) {
    if (other_boundary_at(bytes, size, i)) return false;
  }
  return true;
}

}  // namespace tavro::frontend::detail
