// Quoting a line of a Tavro file with a marker under a part of it, as the run-time error reports
// show the failing part.
#pragma once

#include <string>
#include <string_view>

namespace tavro::cli {

// Line `line` (from 1) of `text`, without its line feed; empty beyond the text.
std::string_view source_line(std::string_view text, std::size_t line);

// The line numbered `line` and a marker of `width` carets under the part that starts at `column`
// (1-based, code points), both after a gutter with the line number:
//   "  5 | print(xs[5]);\n    |       ^^^^^\n".
// Tabs before the part are kept in the marker line, so it stays under the part.
std::string quote_with_marker(std::string_view line_text, std::size_t line, std::size_t column, std::size_t width);

// Code points in a UTF-8 text, and the byte offset of the code point `index` (clamped to the end).
std::size_t code_points(std::string_view text);
std::size_t byte_offset_of(std::string_view text, std::size_t index);

}  // namespace tavro::cli
