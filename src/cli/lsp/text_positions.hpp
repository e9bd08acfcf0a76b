// Positions in a document's text. The tool counts lines and columns from 1 and columns in code
// points; the protocol counts both from 0 and characters in UTF-16 code units. Texts here are
// already decoded (UTF-8, LF line ends).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavro::cli::lsp {

struct LspPosition {
  int line = 0;       // from 0
  int character = 0;  // UTF-16 code units from the line's start
  bool operator==(const LspPosition&) const = default;
};

class TextPositions {
 public:
  explicit TextPositions(std::string_view text);

  // The byte offset of a protocol position. A character beyond its line's end means the line's
  // end (as the protocol says); inside a surrogate pair, the code point's start. Nothing for a
  // line beyond the text or negative numbers.
  std::optional<std::size_t> offset_of(LspPosition position) const;
  // The byte offset of a tool position (line and column from 1, column in code points), clamped
  // to the line's end and to the text.
  std::size_t offset_of_tool(int line, int column) const;
  // The protocol position of a byte offset (clamped to the text).
  LspPosition position_of(std::size_t offset) const;
  // The protocol position of a tool position.
  LspPosition from_tool(int line, int column) const { return position_of(offset_of_tool(line, column)); }

  std::size_t line_count() const { return line_starts_.size(); }
  std::string_view text() const { return text_; }

 private:
  std::size_t line_end(std::size_t line) const;

  std::string_view text_;
  std::vector<std::uint32_t> line_starts_;
  // Lines of ASCII characters only, where a column, a code unit and a byte are one: their positions
  // are found without walking the line (a long line holding many positions stays linear).
  std::vector<bool> ascii_lines_;
};

// The byte length of the UTF-8 sequence that starts with `lead` (1 for stray bytes).
int utf8_length(unsigned char lead);

}  // namespace tavro::cli::lsp
