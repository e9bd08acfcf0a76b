#include "frontend/ast/arena.hpp"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>

#include "frontend/ast/ast.hpp"

namespace tavro::ast {

namespace {

constexpr std::size_t kHugePage = 2 * 1024 * 1024;
constexpr std::size_t kLargestChunk = 32 * 1024 * 1024;

// Runs the destructor of `node`'s own class and returns the room the node took.
std::size_t destroy(Node* node) {
  switch (node->kind) {
#define TAVRO_NODE(cls, fields)           \
  case NodeKind::cls:                     \
    static_cast<cls*>(node)->~cls();      \
    return Arena::stored_size(sizeof(cls));
#include "frontend/ast/node_kinds.def"
#undef TAVRO_NODE
  }
  return 0;
}

}  // namespace

void Arena::grow(std::size_t size) {
  if (!chunks_.empty()) {
    chunks_.back().end = next_;
    closed_bytes_ += static_cast<std::size_t>(limit_ - chunks_.back().begin);
  }
  std::size_t chunk_size = std::max(next_chunk_size_, size);
  next_chunk_size_ = std::min(std::max(next_chunk_size_ * 2, kHugePage), kLargestChunk);
  bool huge = chunk_size >= kHugePage;
  // A huge-page chunk is mapped with room to spare and trimmed to a 2 MiB boundary.
  std::size_t mapped = huge ? chunk_size + kHugePage : chunk_size;
  void* mapping = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) throw std::bad_alloc();
  auto* begin = static_cast<std::byte*>(mapping);
  if (huge) {
    auto address = reinterpret_cast<std::uintptr_t>(mapping);
    std::size_t head = (kHugePage - address % kHugePage) % kHugePage;
    if (head) munmap(mapping, head);
    std::size_t tail = mapped - head - chunk_size;
    if (tail) munmap(begin + head + chunk_size, tail);
    begin += head;
    mapping = begin;
    mapped = chunk_size;
#ifdef MADV_HUGEPAGE
    // Only advice: without transparent huge pages the chunk simply uses ordinary pages.
    madvise(begin, chunk_size, MADV_HUGEPAGE);
#endif
  }
  chunks_.push_back(Chunk{mapping, mapped, begin, nullptr});
  next_ = begin;
  limit_ = begin + chunk_size;
}

Arena::~Arena() {
  if (!chunks_.empty()) chunks_.back().end = next_;
  for (const Chunk& chunk : chunks_) {
    for (std::byte* p = chunk.begin; p < chunk.end;) p += destroy(std::launder(reinterpret_cast<Node*>(p)));
    munmap(chunk.mapping, chunk.mapped);
  }
}

}  // namespace tavro::ast
