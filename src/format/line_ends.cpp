/*
 * Finds a file's byte-order mark and its first line end, turns every line end into LF for the
 * front end, and afterwards turns the LF text back into the file's form; in_file_form adds the
 * mark itself, so its input should have none.
 */
#include "format/line_ends.hpp"

namespace tavro::format {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

LineEnds line_ends_of(std::string_view source) {
  LineEnds ends;
  ends.byte_order_mark = source.substr(0, kByteOrderMark.size()) == kByteOrderMark;
  const std::size_t at = source.find_first_of("\r\n");
  if (at != std::string_view::npos && source[at] == '\r') {
    // A CR followed by LF gives CR LF, and a lone CR (even as the last byte) gives CR; an LF found
    // first keeps the default.
    ends.line_end = at + 1 < source.size() && source[at + 1] == '\n' ? "\r\n" : "\r";
  }
  return ends;
}

std::string with_lf(std::string_view source) {
  if (source.find('\r') == std::string_view::npos) return std::string(source);
  std::string text;
  text.reserve(source.size());
  for (std::size_t i = 0; i < source.size(); ++i) {
    if (source[i] != '\r') {
      text += source[i];
    } else {
      text += '\n';
      // Skipping the LF after a CR makes CR LF one line end rather than two.
      if (i + 1 < source.size() && source[i + 1] == '\n') ++i;
    }
  }
  return text;
}

std::string in_file_form(std::string text, const LineEnds& ends) {
  if (!ends.byte_order_mark && ends.line_end == "\n") return text;
  std::string out;
  out.reserve(text.size() + (ends.byte_order_mark ? kByteOrderMark.size() : 0));
  if (ends.byte_order_mark) out += kByteOrderMark;
  if (ends.line_end == "\n") {
    out += text;
    return out;
  }
  for (char c : text) {
    if (c == '\n') {
      out += ends.line_end;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace tavro::format
