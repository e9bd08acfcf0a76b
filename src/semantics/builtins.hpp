// The table of built-in functions and member methods (builtins.def), as data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace tavro::semantics {

// Who has a built-in: the function table, or values of these kinds.
enum BuiltinReceiver : std::uint8_t {
  FUNCTION = 1,
  STRING_RECEIVER = 2,
  LIST_RECEIVER = 4,
  DICT_RECEIVER = 8,
};

struct Builtin {
  std::uint8_t receivers;  // a BuiltinReceiver or a union of the value kinds
  std::string_view name;
  std::string_view python;            // the Python form (see builtins.def)
  std::string_view python_check;      // the argument count the Python generator insists on
  std::string_view javascript;        // the JavaScript form
  std::string_view javascript_check;  // the argument count the JavaScript generator insists on
  std::string_view needs;             // the import or helper the program needs, or ""

  bool is_function() const { return receivers == FUNCTION; }
};

// The message of a generator's argument-count check ("N:message", "N-M:message", "N+:message")
// when `count` arguments fail it, or an empty view when they pass (or there is no check).
std::string_view failed_argument_check(std::string_view check, std::size_t count);

// Every row, in table order.
std::span<const Builtin> builtins();
// The built-in function of that name, or null.
const Builtin* builtin_function(std::string_view name);
// The built-in method of that name that values of `receiver` (one value kind) have, or null.
const Builtin* builtin_method(BuiltinReceiver receiver, std::string_view name);

}  // namespace tavro::semantics
