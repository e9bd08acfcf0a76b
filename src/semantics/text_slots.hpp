// A small cache of what the analysis looked up for a name, found by the address of the name's text
// instead of by its characters.
//
// The parser keeps one copy of each distinct text of a file, so a name read again in the tree is
// the same bytes at the same address: finding it by that address costs a multiply and a
// comparison, where a table keyed by the characters hashes them on every use. The cache is
// direct-mapped: a text whose slot another holds is looked up the slow way again (and then takes
// the slot); a text with equal characters at another address is only a miss. Only texts that stay
// where they are, unchanged, while the cache is in use (the tree's texts) may be cached; a
// temporary string could be replaced by other characters at the same address.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tavro::semantics {

// 2^Bits slots; a table of few names (fields, methods) takes fewer.
template <class Value, int Bits = 10>
class TextSlots {
 public:
  struct Slot {
    const char* data = nullptr;
    std::size_t size = 0;
    Value value{};

    // True when the slot holds this very text (same address and length).
    bool holds(std::string_view text) const {
      return data == text.data() && size == text.size() && text.data() != nullptr;
    }
    void fill(std::string_view text, const Value& with) {
      data = text.data();
      size = text.size();
      value = with;
    }
  };

  // The slot that `text` maps to (made on first use); it may hold another text.
  Slot& slot(std::string_view text) {
    if (slots_.empty()) slots_.resize(kSlots);
    const auto address = reinterpret_cast<std::uintptr_t>(text.data()) + text.size();
    return slots_[static_cast<std::size_t>((static_cast<std::uint64_t>(address) * 0x9E3779B97F4A7C15u) >>
                                           (64 - kBits))];
  }

 private:
  static constexpr int kBits = Bits;
  static constexpr std::size_t kSlots = std::size_t{1} << kBits;
  std::vector<Slot> slots_;
};

}  // namespace tavro::semantics
