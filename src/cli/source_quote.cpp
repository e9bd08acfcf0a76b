/*
 * Finds one line of a text and draws a caret marker under a part of it. Positions count UTF-8 code
 * points, found by skipping continuation bytes (10xxxxxx). quote_with_marker turns the 1-based
 * column into a byte prefix with byte_offset_of, then mirrors that prefix in the marker line.
 */
#include "cli/source_quote.hpp"

namespace tavro::cli {

std::string_view source_line(std::string_view text, std::size_t line) {
  std::size_t start = 0;
  // Skips line - 1 line feeds; running out of feeds means the line lies beyond the text.
  for (std::size_t current = 1; current < line; ++current) {
    const std::size_t feed = text.find('\n', start);
    if (feed == std::string_view::npos) return {};
    start = feed + 1;
  }
  if (line == 0 || start > text.size()) return {};
  const std::size_t end = text.find('\n', start);
  std::string_view found = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
  // A CRLF file keeps its CR before the feed, so it is dropped here.
  if (!found.empty() && found.back() == '\r') found.remove_suffix(1);
  return found;
}

std::size_t code_points(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

std::size_t byte_offset_of(std::string_view text, std::size_t index) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (seen == index) return i;
    ++seen;
  }
  return text.size();
}

std::string quote_with_marker(std::string_view line_text, std::size_t line, std::size_t column, std::size_t width) {
  const std::string number = std::to_string(line);
  std::string quote = "  " + number + " | " + std::string(line_text) + "\n";
  quote += "  " + std::string(number.size(), ' ') + " | ";
  // Columns 0 and 1 both give an empty prefix.
  const std::string_view before = line_text.substr(0, byte_offset_of(line_text, column > 0 ? column - 1 : 0));
  for (std::size_t i = 0; i < before.size(); ++i) {
    if ((static_cast<unsigned char>(before[i]) & 0xC0) == 0x80) continue;
    quote += before[i] == '\t' ? '\t' : ' ';
  }
  // A width of 0 still draws one caret.
  quote.append(width == 0 ? 1 : width, '^');
  quote += '\n';
  return quote;
}

}  // namespace tavro::cli
