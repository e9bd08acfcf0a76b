// The prelude: the imports and the helper that the built-ins written into a program need.
#include <string_view>

#include "codegen/python/generator.hpp"

namespace tavro::codegen::python {
namespace {

constexpr std::string_view kTypeOfHelper =
    "def __tavro_type_of(value):\n"
    "    if value is None:\n"
    "        return \"null\"\n"
    "    if isinstance(value, bool):\n"
    "        return \"bool\"\n"
    "    if isinstance(value, int):\n"
    "        return \"int\"\n"
    "    if isinstance(value, float):\n"
    "        return \"float\"\n"
    "    if isinstance(value, str):\n"
    "        return \"string\"\n"
    "    if isinstance(value, list):\n"
    "        return \"list\"\n"
    "    if isinstance(value, dict):\n"
    "        return \"dict\"\n"
    "    if type(value).__name__ == \"date\":\n"
    "        return \"date\"\n"
    "    if type(value).__name__ == \"datetime\":\n"
    "        return \"datetime\"\n"
    "    return type(value).__name__";

}  // namespace

std::vector<std::string> prelude_texts(const std::set<std::string>& needs) {
  std::vector<std::string> texts;
  if (needs.contains("math")) texts.emplace_back("import math");
  if (needs.contains("random")) texts.emplace_back("import random");
  if (needs.contains("datetime")) texts.emplace_back("import datetime as _tavro_datetime");
  if (needs.contains("type_of")) {
    texts.emplace_back(kTypeOfHelper);
    // Python mangles a name that begins with two underscores when it stands inside a class
    // body, so a method cannot reach the helper by its own name; methods call this alias.
    if (needs.contains("type_of_in_class")) texts.back() += "\n_tavro_type_of = __tavro_type_of";
  }
  if (needs.contains("fold")) {
    texts.emplace_back(
        "def _tavro_fold(operation, *terms):\n"
        "    total = terms[0]\n"
        "    for term in terms[1:]:\n"
        "        total = operation(total, term)\n"
        "    return total");
  }
  if (needs.contains("add")) {
    // Long chains of `+` (see codegen/shared/chains.hpp). One leading underscore: Python would
    // mangle two inside a class body.
    texts.emplace_back(
        "def _tavro_add(*terms):\n"
        "    total = terms[0]\n"
        "    for term in terms[1:]:\n"
        "        total = total + term\n"
        "    return total");
  }
  if (needs.contains("plus")) {
    // `+` with an operand of type any (Generator::adds_loosely): a string on either side joins
    // the other as text.
    texts.emplace_back(
        "def _tavro_plus(a, b):\n"
        "    if isinstance(a, str) or isinstance(b, str):\n"
        "        return str(a) + str(b)\n"
        "    return a + b");
  }
  // Whole-number built-ins of an int-by-int division (Generator::whole_division): exact for whole
  // numbers of any size; an operand that holds a float at run time, or a divisor of 0, takes the
  // float division the call would otherwise be written with.
  if (needs.contains("floor_div")) {
    texts.emplace_back(
        "def _tavro_floor_div(a, b):\n"
        "    if type(a) is int and type(b) is int and b != 0:\n"
        "        return a // b\n"
        "    return math.floor(a / b)");
  }
  if (needs.contains("ceil_div")) {
    texts.emplace_back(
        "def _tavro_ceil_div(a, b):\n"
        "    if type(a) is int and type(b) is int and b != 0:\n"
        "        return -(-a // b)\n"
        "    return math.ceil(a / b)");
  }
  if (needs.contains("round_div")) {
    // Halves go to the even neighbour, as `round` of the float does.
    texts.emplace_back(
        "def _tavro_round_div(a, b):\n"
        "    if type(a) is int and type(b) is int and b != 0:\n"
        "        quotient = a // b\n"
        "        twice = abs(2 * (a - quotient * b))\n"
        "        if twice > abs(b) or (twice == abs(b) and quotient % 2 == 1):\n"
        "            return quotient + 1\n"
        "        return quotient\n"
        "    return round(a / b)");
  }
  if (needs.contains("int_div")) {
    texts.emplace_back(
        "def _tavro_int_div(a, b):\n"
        "    if type(a) is int and type(b) is int and b != 0:\n"
        "        quotient = abs(a) // abs(b)\n"
        "        return quotient if (a < 0) == (b < 0) else -quotient\n"
        "    return int(a / b)");
  }
  return texts;
}

}  // namespace tavro::codegen::python
