// The target names of the program variables visible at a point of the generated text: the blocks
// open around it, innermost last, each with the variables it declares.
//
// One table maps each name to its innermost declaration, which links to the declaration it hides;
// closing a block takes its declarations off and uncovers the hidden ones. So a lookup is one
// search, whatever the depth, and opening a block costs nothing. Names are views of the tree's own
// texts (or of other text that outlives the scope they are declared in).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tavro::codegen::shared {

class ScopeStack {
 public:
  ScopeStack() { open(); }

  void open() { starts_.push_back(entries_.size()); }
  void close() {
    const std::size_t start = starts_.back();
    starts_.pop_back();
    while (entries_.size() > start) {
      const Entry& entry = entries_.back();
      if (entry.hidden == kNone) {
        innermost_.erase(entry.name);
      } else {
        innermost_[entry.name] = entry.hidden;
      }
      entries_.pop_back();
    }
  }

  // Whether any open block declares the name.
  bool declares(std::string_view name) const { return innermost_.count(name) != 0; }
  // The target name of the innermost declaration of `name`, or null when no open block has one.
  const std::string* find(std::string_view name) const {
    const auto found = innermost_.find(name);
    return found == innermost_.end() ? nullptr : &entries_[found->second].target;
  }
  // Declares `name` in the innermost block, written as `target` within its reach.
  void declare(std::string_view name, std::string target) {
    const auto [slot, fresh] = innermost_.try_emplace(name, entries_.size());
    entries_.push_back(Entry{name, std::move(target), fresh ? kNone : slot->second});
    slot->second = entries_.size() - 1;
  }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  struct Entry {
    std::string_view name;
    std::string target;
    std::size_t hidden;  // the declaration this one hides, or kNone
  };
  std::vector<Entry> entries_;
  std::vector<std::size_t> starts_;  // where each open block's declarations begin
  std::unordered_map<std::string_view, std::size_t> innermost_;
};

}  // namespace tavro::codegen::shared
