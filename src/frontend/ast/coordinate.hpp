// A line or column number of a node's position, or nothing: std::optional<int> in four bytes.
// Every node carries two of them, and a tree holds about one node per eight bytes of source, so
// the four bytes that std::optional spends on its flag add up. The value INT_MIN stands for
// "absent"; no position ever has it.
#pragma once

#include <climits>
#include <optional>

namespace tavro::ast {

class Coordinate {
 public:
  constexpr Coordinate() noexcept = default;
  constexpr Coordinate(std::nullopt_t) noexcept {}
  constexpr Coordinate(int value) noexcept : value_(value) {}
  constexpr Coordinate(std::optional<int> value) noexcept : value_(value ? *value : kAbsent) {}

  constexpr bool has_value() const noexcept { return value_ != kAbsent; }
  constexpr explicit operator bool() const noexcept { return has_value(); }
  constexpr int operator*() const noexcept { return value_; }
  int value() const {
    if (!has_value()) throw std::bad_optional_access();
    return value_;
  }
  constexpr int value_or(int fallback) const noexcept { return has_value() ? value_ : fallback; }
  constexpr operator std::optional<int>() const noexcept {
    return has_value() ? std::optional<int>(value_) : std::nullopt;
  }

  friend constexpr bool operator==(Coordinate a, Coordinate b) noexcept { return a.value_ == b.value_; }
  friend constexpr bool operator==(Coordinate a, int b) noexcept { return a.has_value() && a.value_ == b; }
  friend constexpr bool operator==(Coordinate a, std::nullopt_t) noexcept { return !a.has_value(); }

 private:
  static constexpr int kAbsent = INT_MIN;
  int value_ = kAbsent;
};

}  // namespace tavro::ast
