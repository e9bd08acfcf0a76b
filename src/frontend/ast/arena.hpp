// The Arena owns every syntax-tree node made through it and frees them all at once.
//
// Nodes are carved one after another out of large chunks of memory: building a tree is the front
// end's hottest path, and both a heap allocation per node and first touches of fresh pages
// dominated it. The first chunk is 64 KiB, enough for most programs; after it, chunks start at
// 2 MiB and double up to 32 MiB, aligned so that the kernel can back them with huge pages, which
// turns 512 page faults into one.
//
// Destruction walks the chunks from start to end: every allocation is a node, and a node's kind
// gives its class and so its size. No list of nodes is kept, and no recursion happens.
//
// The names and literal texts of the nodes, and the items of their lists, are stored apart, in
// chunks of their own that nothing needs to destroy (`text`, `list`): a node holds eight bytes for a
// name instead of a std::string, and sixteen for a list instead of a std::vector and its heap block.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/memory.hpp"
#include "frontend/ast/node_list.hpp"
#include "frontend/ast/text.hpp"

namespace tavro::ast {

struct Node;

class Arena {
 public:
  Arena() = default;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;
  ~Arena();

  template <class T>
  T* make(std::optional<int> line = std::nullopt, std::optional<int> column = std::nullopt) {
    static_assert(alignof(T) <= kAlign);
    // The destructor walk relies on every reserved slot holding a constructed node.
    static_assert(std::is_nothrow_default_constructible_v<T>);
    T* node = new (allocate(stored_size(sizeof(T)))) T();
    ++count_;
    node->line = line;
    node->column = column;
    return node;
  }
  // A node positioned where `position_source` is (or unpositioned when it has no position).
  template <class T>
  T* make_at(const Node* position_source) {
    T* node = make<T>();
    node->copy_position(position_source);
    return node;
  }

  // A copy of `bytes` that lives as long as the arena. The empty text needs no room.
  Text text(std::string_view bytes);

  // A list holding copies of `items`, stored as long as the arena lives. The empty list needs no
  // room.
  template <class T>
  NodeList<T> list(std::span<T* const> items) {
    if (items.empty()) return NodeList<T>();
    auto* stored = static_cast<T**>(list_room(items.size()));
    std::memcpy(stored, items.data(), items.size() * sizeof(T*));
    return NodeList<T>(stored, items.size());
  }
  template <class T>
  NodeList<T> list(const std::vector<T*>& items) {
    return list(std::span<T* const>(items));
  }
  template <class T>
  NodeList<T> list(std::initializer_list<T*> items) {
    return list(std::span<T* const>(items.begin(), items.size()));
  }
  // A list of `size` null items, to be filled in place.
  template <class T>
  NodeList<T> list(std::size_t size) {
    if (size == 0) return NodeList<T>();
    auto* stored = static_cast<T**>(list_room(size));
    std::fill_n(stored, size, nullptr);
    return NodeList<T>(stored, size);
  }

  // The number of nodes made.
  std::size_t size() const { return count_; }
  // The bytes the nodes take up, including the unused ends of full chunks. Memory is committed as
  // nodes fill a chunk, so this is what the tree costs (give or take one huge page).
  std::size_t used_bytes() const {
    return closed_bytes_ + (chunks_.empty() ? 0 : static_cast<std::size_t>(next_ - chunks_.back().begin)) +
           plain_.bytes;
  }

  // The room one node of `size` bytes takes in a chunk.
  static constexpr std::size_t stored_size(std::size_t size) { return (size + kAlign - 1) / kAlign * kAlign; }

 private:
  // Every node field is a pointer, an integer of up to 64 bits or a double (whose alignment is
  // larger than a pointer's on wasm32).
  static constexpr std::size_t kAlign = std::max({alignof(void*), alignof(double), alignof(std::uint64_t)});

  struct Chunk {
    platform::Mapping mapping;       // what to unmap
    std::byte* begin;      // first node
    std::byte* end;        // just after the last node, once the chunk is full
  };

  void* allocate(std::size_t size) {
    if (size > static_cast<std::size_t>(limit_ - next_)) grow(size);
    void* out = next_;
    next_ += size;
    return out;
  }
  void grow(std::size_t size);
  // Room for `size` node pointers among the plain chunks.
  void* list_room(std::size_t size);

  // Chunks of plain bytes (texts and list items), heap blocks filled from the front.
  struct PlainChunks {
    std::vector<std::unique_ptr<char[]>> chunks;
    char* next = nullptr;
    char* limit = nullptr;
    std::size_t next_chunk_size = 4 * 1024;
    std::size_t bytes = 0;  // the sizes of the chunks

    // `size` bytes aligned to `align` (a power of two).
    char* allocate(std::size_t size, std::size_t align) {
      const std::size_t padding = (0 - reinterpret_cast<std::uintptr_t>(next)) & (align - 1);
      if (padding + size > static_cast<std::size_t>(limit - next)) return grow(size);
      char* start = next + padding;
      next = start + size;
      return start;
    }
    // A new chunk, whose start is aligned for any item.
    char* grow(std::size_t size);
  };

  std::vector<Chunk> chunks_;
  std::byte* next_ = nullptr;
  std::byte* limit_ = nullptr;
  std::size_t next_chunk_size_ = 64 * 1024;
  std::size_t count_ = 0;
  std::size_t closed_bytes_ = 0;  // the sizes of all chunks but the current one
  PlainChunks plain_;
};

}  // namespace tavro::ast
