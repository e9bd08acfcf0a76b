// The target names of the program variables visible at a point of the generated text: the blocks
// open around it, innermost last, each with the variables it declares.
//
// Each distinct name gets a slot the first time it is declared, found through an open-addressing
// table of the slots; the slot links to the name's innermost declaration, which links to the
// declaration it hides, and closing a block takes its declarations off and uncovers the hidden
// ones. So a lookup is one search, whatever the depth, opening a block costs nothing, and once
// the program's vocabulary has its slots, declaring and closing allocate nothing. A name read
// again at the same address (see text_cache.hpp) finds its slot without being hashed. A declaration
// holds no text: it is either plain (the generator writes the name as it writes a name that hides
// nothing) or fresh, with the number of its fresh name (see append_fresh_name). Names are views
// of the tree's own texts (or of other text that outlives the stack).
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "codegen/shared/text_cache.hpp"

namespace tavro::codegen::shared {

// "__tavro_{name}_{number}": the fresh name of a declaration that hides another. Program names
// that begin with "__tavro_" are written with an underscore appended, so these collide with none.
inline void append_fresh_name(std::string& out, std::string_view name, std::uint32_t number) {
  out += "__tavro_";
  out += name;
  out += '_';
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  out.append(digits, end);
}

class ScopeStack {
 public:
  // The number a plain declaration holds in place of a fresh name's number.
  static constexpr std::uint32_t kPlain = static_cast<std::uint32_t>(-1);

  ScopeStack() { open(); }

  void open() { starts_.push_back(entries_.size()); }
  void close() {
    const std::size_t start = starts_.back();
    starts_.pop_back();
    while (entries_.size() > start) {
      const Entry& entry = entries_.back();
      names_[entry.slot].innermost = entry.hidden;
      entries_.pop_back();
    }
  }
  // Closes every block and opens one empty block, keeping the slots (and the memory) for reuse.
  void reset() {
    while (!starts_.empty()) close();
    open();
  }

  // Whether any open block declares the name.
  bool declares(std::string_view name) const { return innermost(name) != kNone; }
  // The innermost declaration of `name`: kPlain, or the number of its fresh name; null when no
  // open block declares it.
  const std::uint32_t* find(std::string_view name) const {
    const std::size_t entry = innermost(name);
    return entry == kNone ? nullptr : &entries_[entry].fresh;
  }
  // Declares `name` in the innermost block, plain or with the number of its fresh name.
  void declare(std::string_view name, std::uint32_t fresh = kPlain) {
    const std::uint32_t slot = slot_of(name);
    entries_.push_back(Entry{slot, fresh, names_[slot].innermost});
    names_[slot].innermost = entries_.size() - 1;
  }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  static constexpr std::uint32_t kEmpty = static_cast<std::uint32_t>(-1);
  struct Name {
    std::string_view text;
    std::size_t hash;
    std::size_t innermost;  // the innermost declaration, or kNone
  };
  struct Entry {
    std::uint32_t slot;  // the index of the name in names_
    std::uint32_t fresh;
    std::size_t hidden;  // the declaration this one hides, or kNone
  };

  static std::size_t hash_of(std::string_view name) { return std::hash<std::string_view>{}(name); }

  // The slot of a name that has one, or kEmpty.
  std::uint32_t lookup(std::string_view name, std::size_t hash) const {
    if (table_.empty()) return kEmpty;
    const std::size_t mask = table_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      const std::uint32_t slot = table_[i];
      if (slot == kEmpty) return kEmpty;
      if (names_[slot].hash == hash && names_[slot].text == name) return slot;
    }
  }
  // The slot of a name, or kEmpty for a name never declared.
  std::uint32_t find_slot(std::string_view name) const {
    // A cached miss holds only while no name has been added since.
    if (const Cached* cached = cache_.find(name);
        cached != nullptr && (cached->slot != kEmpty || cached->names == names_.size())) {
      return cached->slot;
    }
    const std::uint32_t slot = lookup(name, hash_of(name));
    cache_.put(name, Cached{slot, names_.size()});
    return slot;
  }
  std::size_t innermost(std::string_view name) const {
    const std::uint32_t slot = find_slot(name);
    return slot == kEmpty ? kNone : names_[slot].innermost;
  }
  std::uint32_t slot_of(std::string_view name) {
    if (const std::uint32_t slot = find_slot(name); slot != kEmpty) return slot;
    const std::size_t hash = hash_of(name);
    const auto slot = static_cast<std::uint32_t>(names_.size());
    names_.push_back(Name{name, hash, kNone});
    if (names_.size() * 2 > table_.size()) {
      // Kept at most half full, so that a probe ends soon.
      table_.assign(table_.empty() ? 64 : table_.size() * 2, kEmpty);
      for (std::uint32_t n = 0; n < names_.size(); ++n) place(n);
    } else {
      place(slot);
    }
    cache_.put(name, Cached{slot, names_.size()});
    return slot;
  }
  void place(std::uint32_t slot) {
    const std::size_t mask = table_.size() - 1;
    std::size_t i = names_[slot].hash & mask;
    while (table_[i] != kEmpty) i = (i + 1) & mask;
    table_[i] = slot;
  }

  struct Cached {
    std::uint32_t slot;
    std::size_t names;  // the size of names_ when the slot was looked up
  };

  mutable TextCache<Cached> cache_;
  std::vector<Name> names_;           // every name declared so far, open or not
  std::vector<std::uint32_t> table_;  // slots of names_ by hash, kEmpty where free
  std::vector<Entry> entries_;
  std::vector<std::size_t> starts_;  // where each open block's declarations begin
};

}  // namespace tavro::codegen::shared
