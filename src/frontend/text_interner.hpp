// One stored copy of each distinct name and literal text of a parse.
//
// A program repeats its names (variables, fields, types, numbers) many times, so storing each text
// once keeps the tree's texts to the size of its vocabulary instead of the size of the program.
// An open-addressed table of the stored texts themselves: a slot is one Text, empty when null.
#pragma once

#include <cstddef>
#include <functional>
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
    for (std::size_t i = std::hash<std::string_view>{}(bytes) & mask;; i = (i + 1) & mask) {
      ast::Text& slot = slots_[i];
      if (slot.empty()) {
        slot = arena_.text(bytes);
        const ast::Text stored = slot;
        if (++count_ * 2 > slots_.size()) grow();
        return stored;
      }
      if (slot.view() == bytes) return slot;
    }
  }

 private:
  static constexpr std::size_t kInitialSlots = 64;  // an interpolated expression is parsed on its own, with its own table

  void grow() {
    std::vector<ast::Text> old(slots_.size() * 2);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const ast::Text& text : old) {
      if (text.empty()) continue;
      std::size_t i = std::hash<std::string_view>{}(text.view()) & mask;
      while (!slots_[i].empty()) i = (i + 1) & mask;
      slots_[i] = text;
    }
  }

  ast::Arena& arena_;
  std::vector<ast::Text> slots_;
  std::size_t count_ = 0;
};

}  // namespace tavro::frontend::detail
