#include "frontend/printable.hpp"

#include <algorithm>
#include <iterator>

namespace tavro::frontend {
namespace {

struct CodeRange {
  char32_t first;
  char32_t last;
};

constexpr CodeRange kUnprintableRanges[] = {
#include "frontend/unprintable_ranges.inc"
};

}  // namespace

bool is_printable(char32_t c) {
  if (c < 0x80) return c >= 0x20 && c != 0x7F;
  if (c > 0x10FFFF) return false;
  // The first range whose last code point is not below c is the only one that can hold it.
  const auto* range = std::lower_bound(std::begin(kUnprintableRanges), std::end(kUnprintableRanges), c,
                                       [](const CodeRange& r, char32_t value) { return r.last < value; });
  return range == std::end(kUnprintableRanges) || c < range->first;
}

}  // namespace tavro::frontend
