// The formatter: a Tavro program in its one canonical layout (see "Layout" in the language guide).
// A pure library over the front end: text in, text out, no I/O and no state between calls, so the
// command line, the language server and the browser all format with the same code.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace tavro::format {

// Raised when the formatted text would not hold exactly the tokens and comments of the original.
// It never should; the check stands so that a fault of the formatter can never change a program.
class FormatFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The program `source` (UTF-8) in its canonical layout. The file's own line ends (LF, CR LF or
// CR, as its first line end shows) and a leading byte-order mark are kept. A text with syntax
// errors raises frontend::TavroSyntaxErrors exactly as a build of it does.
std::string format_source(std::string_view source);

}  // namespace tavro::format
