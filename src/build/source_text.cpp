/*
 * Turns raw source bytes into the text a build uses. Both public functions first run check_utf8,
 * which walks the bytes once and throws InvalidValueError at the first bad sequence, giving its
 * offset and line. decode_source_text then rewrites CR LF and lone CR to LF in the same buffer;
 * the other function returns the checked bytes unchanged.
 */
#include "build/source_text.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "build/errors.hpp"

namespace tavro::build {

namespace {

// Writes "0x" and two lowercase hex digits; five characters with the terminator fit the eight-byte
// buffer, so snprintf never truncates.
std::string hex_byte(unsigned char byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02x", byte);
  return text;
}

// Checks the whole text as UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF) and
// raises InvalidValueError naming the first offending byte.
void check_utf8(std::string_view bytes, const std::string& path) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  std::size_t i = 0;
  while (i < size) {
    // Runs of ASCII, the usual text, are passed over eight bytes at a time.
    while (i + 8 <= size) {
      std::uint64_t word;
      // memcpy reads the eight bytes without needing an aligned load. A top bit set in any of them
      // stops the fast path with i on that word's first byte, and the byte-by-byte code below
      // takes over.
      std::memcpy(&word, data + i, sizeof word);
      if ((word & 0x8080808080808080ULL) != 0) break;
      i += 8;
    }
    if (i >= size) break;
    const unsigned char lead = data[i];
    if (lead < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the first continuation byte
    // The narrowed first-continuation ranges carry the rules above: after E0 it must be A0 or
    // more, after ED at most 9F, after F0 at least 90, and after F4 at most 8F. Any lead of C0, C1
    // or F5 and up leaves length 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    }
    std::string problem;
    if (length == 0) {
      problem = "invalid start byte " + hex_byte(lead);
    } else {
      for (std::size_t k = 1; k < length && problem.empty(); ++k) {
        if (i + k >= size) {
          problem = "unexpected end of data after byte " + hex_byte(lead);
        } else {
          const unsigned char next = data[i + k];
          const bool fits = k == 1 ? (next >= low && next <= high) : (next >= 0x80 && next <= 0xBF);
          if (!fits) problem = "invalid continuation byte " + hex_byte(next) + " after " + hex_byte(lead);
        }
      }
    }
    if (!problem.empty()) {
      throw InvalidValueError(
          "Cannot decode '" + path + "' as UTF-8: " + problem + " at byte offset " + std::to_string(i) +
          " (line " +
          std::to_string(1 +
                         std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(i), '\n')) +
          ")");
    }
    i += length;
  }
}

}  // namespace

std::string decode_source_text(std::string bytes, const std::string& path) {
  check_utf8(bytes, path);
  // Line ends are rewritten in place: the text only ever gets shorter.
  std::size_t at = bytes.find('\r');
  if (at == std::string::npos) return bytes;
  // kept is the write position and at the read position. Example: "a\r\nb\rc" writes LF at 1,
  // skips the pair's LF, moves "b" to 2, writes LF at 3, moves "c" to 4, and the resize leaves
  // "a\nb\nc".
  std::size_t kept = at;
  while (at < bytes.size()) {
    if (bytes[at] == '\r') {
      bytes[kept++] = '\n';
      if (at + 1 < bytes.size() && bytes[at + 1] == '\n') ++at;
      ++at;
      continue;
    }
    // The run up to the next CR, or to the end, moves in one memmove, because kept trails at and
    // the ranges may overlap.
    const std::size_t next = std::min(bytes.find('\r', at), bytes.size());
    std::memmove(bytes.data() + kept, bytes.data() + at, next - at);
    kept += next - at;
    at = next;
  }
  bytes.resize(kept);
  return bytes;
}

std::string decode_source_text_keeping_line_ends(std::string bytes, const std::string& path) {
  check_utf8(bytes, path);
  return bytes;
}

}  // namespace tavro::build
