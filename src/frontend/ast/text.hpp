// A name or literal text held by a syntax tree: one pointer to bytes that the tree's Arena stores
// (see Arena::text), read as a std::string_view.
//
// A tree holds a name in nearly every other node, so the eight bytes of a Text against the 32 of a
// std::string are much of what a tree costs. The stored form is the length in four bytes
// (little-endian) followed by the bytes themselves; a Text holds the address of the length, or
// null for the empty text. A Text is made only by an Arena, so it can never view a temporary.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace tavro::ast {

class Text {
 public:
  constexpr Text() noexcept = default;

  std::size_t size() const noexcept {
    if (stored_ == nullptr) return 0;
    const auto* b = reinterpret_cast<const unsigned char*>(stored_);
    return static_cast<std::size_t>(b[0]) | static_cast<std::size_t>(b[1]) << 8 |
           static_cast<std::size_t>(b[2]) << 16 | static_cast<std::size_t>(b[3]) << 24;
  }
  bool empty() const noexcept { return size() == 0; }
  const char* data() const noexcept { return stored_ == nullptr ? "" : stored_ + kPrefix; }
  std::string_view view() const noexcept { return {data(), size()}; }
  operator std::string_view() const noexcept { return view(); }
  std::string str() const { return std::string(view()); }

  const char* begin() const noexcept { return data(); }
  const char* end() const noexcept { return data() + size(); }
  char operator[](std::size_t index) const noexcept { return data()[index]; }
  char front() const noexcept { return data()[0]; }
  char back() const noexcept { return data()[size() - 1]; }

  friend bool operator==(Text a, Text b) noexcept { return a.view() == b.view(); }
  friend bool operator==(Text a, std::string_view b) noexcept { return a.view() == b; }
  friend bool operator==(Text a, const char* b) noexcept { return a.view() == b; }
  friend bool operator==(Text a, const std::string& b) noexcept { return a.view() == b; }
  // Through compare(): not every standard library orders string views with <=> yet.
  friend std::strong_ordering operator<=>(Text a, Text b) noexcept {
    return a.view().compare(b.view()) <=> 0;
  }
  friend std::strong_ordering operator<=>(Text a, std::string_view b) noexcept {
    return a.view().compare(b) <=> 0;
  }

  friend std::string operator+(Text a, Text b) { return a.str().append(b.view()); }
  friend std::string operator+(Text a, std::string_view b) { return a.str().append(b); }
  friend std::string operator+(Text a, const char* b) { return a.str().append(b); }
  friend std::string operator+(std::string a, Text b) { return std::move(a.append(b.view())); }
  friend std::string operator+(const char* a, Text b) { return std::string(a).append(b.view()); }
  friend std::ostream& operator<<(std::ostream& out, Text text) { return out << text.view(); }

  // The length prefix of the stored form, in bytes.
  static constexpr std::size_t kPrefix = 4;

 private:
  friend class Arena;
  explicit Text(const char* stored) noexcept : stored_(stored) {}
  const char* stored_ = nullptr;
};

// Tables keyed by std::string that are searched with a Text or a std::string_view without making a
// string for the search.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const noexcept { return std::hash<std::string_view>{}(name); }
};
template <class Value>
using NameTable = std::unordered_map<std::string, Value, NameHash, std::equal_to<>>;
using NameSet = std::unordered_set<std::string, NameHash, std::equal_to<>>;

}  // namespace tavro::ast

template <>
struct std::hash<tavro::ast::Text> {
  std::size_t operator()(tavro::ast::Text text) const noexcept { return std::hash<std::string_view>{}(text.view()); }
};
