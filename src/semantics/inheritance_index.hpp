// Answers "which class on the inheritance chain of C declares this name?" without walking the
// chain. Each class gets a preorder interval over the inheritance forest (a base encloses its
// subclasses), so the classes on C's chain are exactly the intervals that contain C's position.
// For each name, the intervals of the classes that declare it are swept once into segments that
// record the innermost (nearest) and outermost (most distant) declaring class, and a query is one
// binary search. A deep chain of classes therefore costs no more than a flat list of them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "semantics/text_slots.hpp"

namespace tavro::semantics {

struct ClassInterval {
  int begin = 0;  // preorder position of the class
  int end = 0;    // one past the last position of its subclasses
};

template <class Payload>
class InheritanceIndex {
 public:
  InheritanceIndex() = default;
  // The lookup cache (table_of) holds the addresses of this index's own tables.
  InheritanceIndex(const InheritanceIndex&) = delete;
  InheritanceIndex& operator=(const InheritanceIndex&) = delete;

  // Records that the class at `where` declares `name`; `payload` is what queries return.
  // A class that declares a name again replaces its own earlier entry (the classes' names are
  // added one class at a time). `name` must outlive the index.
  void add(std::string_view name, ClassInterval where, Payload payload) {
    std::vector<Entry>& entries = table_for(name).entries;
    if (!entries.empty() && entries.back().where.begin == where.begin) {
      entries.back().payload = payload;
    } else {
      entries.push_back({where, payload});
    }
  }

  // Call once after every add.
  void build() {
    for (auto& [name, table] : names_) table.build();
  }

  // The declaration of `name` in the nearest class of the chain starting at `position`.
  const Payload* nearest(std::string_view name, int position) const {
    const Table* table = table_of(name);
    const Segment* segment = table ? find(*table, position) : nullptr;
    return segment && segment->inner >= 0 ? &table->entries[segment->inner].payload : nullptr;
  }
  // The declaration of `name` in the most distant class of that chain.
  const Payload* farthest(std::string_view name, int position) const {
    const Table* table = table_of(name);
    const Segment* segment = table ? find(*table, position) : nullptr;
    return segment && segment->outer >= 0 ? &table->entries[segment->outer].payload : nullptr;
  }

 private:
  struct Entry {
    ClassInterval where;
    Payload payload;
  };
  // From `start` on (up to the next segment), the innermost and outermost enclosing entries.
  struct Segment {
    int start;
    int inner;
    int outer;
  };
  struct Table {
    std::vector<Entry> entries;
    std::vector<Segment> segments;

    void build() {
      std::sort(entries.begin(), entries.end(),
                [](const Entry& a, const Entry& b) { return a.where.begin < b.where.begin; });
      // Intervals of an inheritance forest nest or are disjoint, so a stack of the open ones suffices.
      std::vector<int> open;
      auto close_until = [&](int position) {
        while (!open.empty() && entries[open.back()].where.end <= position) {
          int end = entries[open.back()].where.end;
          open.pop_back();
          segments.push_back({end, open.empty() ? -1 : open.back(), open.empty() ? -1 : open.front()});
        }
      };
      for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        close_until(entries[i].where.begin);
        open.push_back(i);
        segments.push_back({entries[i].where.begin, i, open.front()});
      }
      close_until(std::numeric_limits<int>::max());
    }
  };

  // The table of `name`, or null, found again by the address of the name's text (see
  // text_slots.hpp). The tables are nodes of names_ and stay where they are; a name found absent
  // is only trusted while names_ has not grown since.
  // The table of `name`, made if there is none yet; found the same way.
  Table& table_for(std::string_view name) {
    auto& slot = lookups_.slot(name);
    if (!slot.holds(name) || slot.value.table == nullptr) {
      slot.fill(name, Lookup{&names_[name], 0});
    }
    return *slot.value.table;
  }

  const Table* table_of(std::string_view name) const {
    auto& slot = lookups_.slot(name);
    if (slot.holds(name) && (slot.value.table != nullptr || slot.value.names == names_.size())) {
      return slot.value.table;
    }
    const auto found = names_.find(name);
    // The cache serves add() too, which changes the tables: the const-ness is this method's own.
    slot.fill(name, Lookup{found == names_.end() ? nullptr : const_cast<Table*>(&found->second), names_.size()});
    return slot.value.table;
  }

  const Segment* find(const Table& table, int position) const {
    const auto& segments = table.segments;
    auto after = std::upper_bound(segments.begin(), segments.end(), position,
                                  [](int p, const Segment& s) { return p < s.start; });
    if (after == segments.begin()) return nullptr;
    return &*(after - 1);
  }

  struct Lookup {
    Table* table = nullptr;
    std::size_t names = 0;  // names_.size() when the lookup was made
  };
  mutable TextSlots<Lookup, 8> lookups_;
  std::unordered_map<std::string_view, Table> names_;
};

}  // namespace tavro::semantics
