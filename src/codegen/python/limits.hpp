// The limits of Python's own compiler that a generated text can reach: brackets open at once
// (Python stops at "too many nested parentheses" beyond 200, and every call, list, dictionary,
// index and operation of the text opens one), blocks that keep state while the code runs (loops,
// `try` and its clauses: "too many statically nested blocks" beyond 20 in one function) and
// levels of indentation ("too many levels of indentation" from 100). The front end accepts
// programs nested up to its own bound, which JavaScript runs; for Python, a text beyond one of
// these limits is found here, before anything runs, and reported at the statement it was written
// for.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tavro::codegen::python {

inline constexpr int kMaxOpenBrackets = 200;
inline constexpr int kMaxStaticBlocks = 20;
inline constexpr int kMaxIndentLevels = 99;

// The first place where a generated text goes beyond one of the limits: its 0-based line and the
// message that names the construct there and the limit.
struct LimitBreach {
  std::uint32_t line = 0;
  std::string_view message;
};

// Linear in the text. The text is as the generator writes it: indentation in steps of four
// spaces, strings in single or double quotes on one line.
std::optional<LimitBreach> find_limit_breach(std::string_view text);

}  // namespace tavro::codegen::python
