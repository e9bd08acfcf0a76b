// One stored copy of each distinct name and literal text of a parse.
//
// A program repeats its names (variables, fields, types, numbers) many times, so storing each text
// once keeps the tree's texts to the size of its vocabulary instead of the size of the program.
// An open-addressed table of the stored texts themselves: a slot is one Text, empty when null.
//
// Nearly every token of a program passes through here, and most are short names, so the hash
// reads a text eight bytes at a time (a short one with two overlapping loads) instead of byte by
// byte, and mixes with multiplications; it spreads names that differ only in a digit or two (as
// generated and numbered names do) over the whole table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "frontend/ast/arena.hpp"

namespace tavro::frontend::detail {

class TextInterner {
 public:
  explicit TextInterner(ast::Arena& arena) : arena_(arena) {}

  // The arena's copy of `bytes`, made on first sight.
  ast::Text text(std::string_view bytes) {
    if (bytes.empty()) return ast::Text();
    if (slots_.empty()) slots_.resize(kInitialSlots);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash(bytes) & mask;; i = (i + 1) & mask) {
      ast::Text& slot = slots_[i];
      if (slot.empty()) {
        slot = arena_.text(bytes);
        const ast::Text stored = slot;
        if (++count_ * 2 > slots_.size()) grow();
        return stored;
      }
      if (slot.size() == bytes.size() && std::memcmp(slot.data(), bytes.data(), bytes.size()) == 0) return slot;
    }
  }

 private:
  static constexpr std::size_t kInitialSlots = 64;  // an interpolated expression is parsed on its own, with its own table

  static std::uint64_t load8(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
  }
  static std::uint64_t load4(const char* p) {
    std::uint32_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
  }
  static std::uint64_t mix(std::uint64_t a, std::uint64_t b) {
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
  }

  static std::size_t hash(std::string_view bytes) {
    constexpr std::uint64_t k0 = 0xa0761d6478bd642full, k1 = 0xe7037ed1a0b428dbull;
    const char* p = bytes.data();
    std::size_t n = bytes.size();
    std::uint64_t h = k0 ^ n;
    while (n > 16) {
      h = mix(load8(p) ^ k1, load8(p + 8) ^ h);
      p += 16;
      n -= 16;
    }
    std::uint64_t a, b;
    if (n >= 8) {
      a = load8(p);
      b = load8(p + n - 8);
    } else if (n >= 4) {
      a = load4(p);
      b = load4(p + n - 4);
    } else {
      a = static_cast<std::uint64_t>(static_cast<unsigned char>(p[0])) << 16 |
          static_cast<std::uint64_t>(static_cast<unsigned char>(p[n >> 1])) << 8 |
          static_cast<unsigned char>(p[n - 1]);
      b = 0;
    }
    return static_cast<std::size_t>(mix(a ^ k1, b ^ h));
  }

  void grow() {
    std::vector<ast::Text> old(slots_.size() * 2);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const ast::Text& text : old) {
      if (text.empty()) continue;
      std::size_t i = hash(text.view()) & mask;
      while (!slots_[i].empty()) i = (i + 1) & mask;
      slots_[i] = text;
    }
  }

  ast::Arena& arena_;
  std::vector<ast::Text> slots_;
  std::size_t count_ = 0;
};

}  // namespace tavro::frontend::detail
