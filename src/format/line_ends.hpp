// A file's own line ends and byte-order mark, taken off before formatting and put back after.
#pragma once

#include <string>
#include <string_view>

namespace tavro::format {

struct LineEnds {
  std::string_view line_end = "\n";  // "\n", "\r\n" or "\r": the file's first line end
  bool byte_order_mark = false;
};

LineEnds line_ends_of(std::string_view source);

// The text with every CR LF and lone CR made LF, as the front end reads it (a byte-order mark stays).
std::string with_lf(std::string_view source);

// `text` (LF line ends, no byte-order mark) as the file writes it.
std::string in_file_form(std::string text, const LineEnds& ends);

}  // namespace tavro::format
