/*
 * Builds the table of built-in functions and methods by expanding each TAVRO_BUILTIN entry of
 * builtins.def into one Builtin row, so the table's order is the order of the .def file. The
 * lookups scan those rows linearly: rows whose receivers equal FUNCTION are functions, and every
 * other row is a method found by testing its receiver bits. failed_argument_check reads the count
 * checks that the code generators attach to rows.
 */
#include "semantics/builtins.hpp"

#include <array>

namespace tavro::semantics {

namespace {

// Short names for the receiver kinds, so rows in builtins.def can combine them, e.g. STRING | LIST
// gives 6.
constexpr std::uint8_t STRING = STRING_RECEIVER;
constexpr std::uint8_t LIST = LIST_RECEIVER;
constexpr std::uint8_t DICT = DICT_RECEIVER;

// Each TAVRO_BUILTIN use becomes one row; #name turns the bare identifier into the row's name.
constexpr Builtin kRows[] = {
#define TAVRO_BUILTIN(receivers, name, python, python_check, javascript, javascript_check, needs) \
  Builtin{static_cast<std::uint8_t>(receivers),                                                   \
          #name,                                                                                  \
          python,                                                                                 \
          python_check,                                                                           \
          javascript,                                                                             \
          javascript_check,                                                                       \
          needs},
#include "semantics/builtins.def"
#undef TAVRO_BUILTIN
};

}  // namespace

std::span<const Builtin> builtins() { return kRows; }

// Worked example: for "1-2:msg", low is 1 and high is 2. A count of 3 fails and returns "msg"; a
// count of 2 returns empty. A check with no colon always passes.
std::string_view failed_argument_check(std::string_view check, std::size_t count) {
  const std::size_t colon = check.find(':');
  if (colon == std::string_view::npos) return {};
  std::string_view range = check.substr(0, colon);
  std::size_t low = 0;
  std::size_t i = 0;
  while (i < range.size() && range[i] >= '0' && range[i] <= '9')
    low = low * 10 + static_cast<std::size_t>(range[i++] - '0');
  std::size_t high = low;
  // A "+" range has no upper bound, so any count from low upward passes.
  if (i < range.size() && range[i] == '+') {
    high = static_cast<std::size_t>(-1);
  } else if (i < range.size() && range[i] == '-') {
    high = 0;
    for (++i; i < range.size(); ++i) high = high * 10 + static_cast<std::size_t>(range[i] - '0');
  }
  if (count >= low && count <= high) return {};
  return check.substr(colon + 1);
}

const Builtin* builtin_function(std::string_view name) {
  for (const Builtin& row : kRows) {
    // Only rows whose receivers are exactly FUNCTION count, and the first match in table order
    // wins.
    if (row.receivers == FUNCTION && row.name == name) return &row;
  }
  return nullptr;
}

const Builtin* builtin_method(BuiltinReceiver receiver, std::string_view name) {
  for (const Builtin& row : kRows) {
    // A bit test lets one row serve several value kinds; the first matching row wins.
    if (row.receivers != FUNCTION && (row.receivers & receiver) != 0 && row.name == name) return &row;
  }
  return nullptr;
}

}  // namespace tavro::semantics
