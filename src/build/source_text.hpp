// The text of a source as every build takes it, wherever the bytes came from (a file, an editor, a
// page): checked to be UTF-8 and with its line ends made LF.
#pragma once

#include <string>

namespace tavro::build {

// `bytes` checked to be UTF-8 (InvalidValueError otherwise, naming the first offending byte and
// `path`), every CR LF pair and every lone CR turned into LF. A leading byte-order mark is kept.
std::string decode_source_text(std::string bytes, const std::string& path);

// The same check as UTF-8, the line ends kept as they are.
std::string decode_source_text_keeping_line_ends(std::string bytes, const std::string& path);

}  // namespace tavro::build
