/*
 * Converts between byte offsets in UTF-8 text, the protocol's zero-based line and UTF-16
 * character, and the tool's one-based line and column, where a column counts code points. The
 * constructor records where each line starts and whether it is all ASCII. On ASCII lines every
 * conversion is plain arithmetic; on other lines it walks the characters by their lead bytes,
 * counting a four-byte character as two UTF-16 units.
 */
#include "cli/lsp/text_positions.hpp"

#include <algorithm>

namespace tavro::cli::lsp {

// Continuation bytes and other bytes below 0xC0 count as one-byte characters.
int utf8_length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

TextPositions::TextPositions(std::string_view text) : text_(text) {
  line_starts_.push_back(0);
  bool ascii = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      line_starts_.push_back(static_cast<std::uint32_t>(i + 1));
      ascii_lines_.push_back(ascii);
      ascii = true;
    } else if (static_cast<unsigned char>(text[i]) >= 0x80) {
      ascii = false;
    }
  }
  // The last line is always recorded, so both vectors have one entry per line, and empty text has
  // one line.
  ascii_lines_.push_back(ascii);
}

std::size_t TextPositions::line_end(std::size_t line) const {
  // A line's end excludes its '\n'; the last line ends at the end of the text.
  return line + 1 < line_starts_.size() ? line_starts_[line + 1] - 1 : text_.size();
}

std::optional<std::size_t> TextPositions::offset_of(LspPosition position) const {
  if (position.line < 0 || position.character < 0) return std::nullopt;
  const auto line = static_cast<std::size_t>(position.line);
  if (line >= line_starts_.size()) return std::nullopt;
  std::size_t offset = line_starts_[line];
  const std::size_t end = line_end(line);
  if (ascii_lines_[line])
    return offset + std::min(static_cast<std::size_t>(position.character), end - offset);
  int units = 0;
  while (offset < end) {
    const int length = utf8_length(static_cast<unsigned char>(text_[offset]));
    const int width = length == 4 ? 2 : 1;
    // A position inside a character stops before it: on the line "a😀b", character 2 stops at
    // offset 1, because the emoji would take the count from 1 to 3.
    if (units + width > position.character) break;
    units += width;
    // Clamping keeps a truncated sequence at the end of a line from stepping past it.
    offset = std::min(end, offset + static_cast<std::size_t>(length));
  }
  return offset;
}

std::size_t TextPositions::offset_of_tool(int line, int column) const {
  // Lines before the first map to offset 0 and lines past the last to the end of the text; a
  // column of 1 or less means the line's start.
  if (line < 1) return 0;
  const auto index = static_cast<std::size_t>(line - 1);
  if (index >= line_starts_.size()) return text_.size();
  std::size_t offset = line_starts_[index];
  const std::size_t end = line_end(index);
  if (ascii_lines_[index])
    return column > 1 ? offset + std::min(static_cast<std::size_t>(column - 1), end - offset) : offset;
  for (int i = 1; i < column && offset < end; ++i) {
    offset = std::min(
        end, offset + static_cast<std::size_t>(utf8_length(static_cast<unsigned char>(text_[offset]))));
  }
  return offset;
}

LspPosition TextPositions::position_of(std::size_t offset) const {
  offset = std::min(offset, text_.size());
  const auto after = std::upper_bound(line_starts_.begin(), line_starts_.end(), offset);
  const auto line = static_cast<std::size_t>(after - line_starts_.begin() - 1);
  if (ascii_lines_[line])
    return LspPosition{static_cast<int>(line), static_cast<int>(offset - line_starts_[line])};
  int units = 0;
  for (std::size_t i = line_starts_[line]; i < offset;) {
    const int length = utf8_length(static_cast<unsigned char>(text_[i]));
    units += length == 4 ? 2 : 1;
    i += static_cast<std::size_t>(length);
  }
  return LspPosition{static_cast<int>(line), units};
}

}  // namespace tavro::cli::lsp
