// A small cache of what a generator worked out about a name, found by the address of the name's
// text instead of by its characters.
//
// The parser keeps one copy of each distinct text of a file, so the same name read again in the
// tree is the same bytes at the same address: looking it up by that address costs a multiply and
// a comparison, where a table keyed by the characters would hash them on every use. The cache is
// direct-mapped: a text whose slot another holds is looked up the slow way again (and then takes
// the slot). A text with equal characters at another address (another file's copy) is only a
// miss. The texts must stay where they are while the cache is in use, as the tree's texts do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tavro::codegen::shared {

template <class Value>
class TextCache {
 public:
  // The value cached for this very text (same address and length), or null.
  const Value* find(std::string_view text) const {
    if (slots_.empty()) return nullptr;
    const Slot& slot = slots_[index(text)];
    return slot.data == text.data() && slot.size == text.size() && text.data() != nullptr ? &slot.value
                                                                                          : nullptr;
  }
  void put(std::string_view text, const Value& value) {
    if (slots_.empty()) slots_.resize(kSlots);
    slots_[index(text)] = Slot{text.data(), text.size(), value};
  }
  // Forgets every text.
  void clear() {
    for (Slot& slot : slots_) slot.data = nullptr;
  }

 private:
  static constexpr int kBits = 11;
  static constexpr std::size_t kSlots = std::size_t{1} << kBits;
  struct Slot {
    const char* data = nullptr;
    std::size_t size = 0;
    Value value{};
  };
  static std::size_t index(std::string_view text) {
    const auto address = reinterpret_cast<std::uintptr_t>(text.data()) + text.size();
    return static_cast<std::size_t>((static_cast<std::uint64_t>(address) * 0x9E3779B97F4A7C15u) >>
                                    (64 - kBits));
  }
  std::vector<Slot> slots_;  // made on first use
};

}  // namespace tavro::codegen::shared
