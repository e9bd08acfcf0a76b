#include "frontend/ast/arena.hpp"

#include <algorithm>

#include "frontend/ast/ast.hpp"
#include "frontend/ast/huge_pages.hpp"

namespace tavro::ast {

namespace {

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
  const Mapping mapping = map_pages(chunk_size);
  auto* begin = static_cast<std::byte*>(mapping.address);
  chunks_.push_back(Chunk{mapping, begin, nullptr});
  next_ = begin;
  limit_ = begin + chunk_size;
}

Arena::~Arena() {
  if (!chunks_.empty()) chunks_.back().end = next_;
  for (const Chunk& chunk : chunks_) {
    for (std::byte* p = chunk.begin; p < chunk.end;) p += destroy(std::launder(reinterpret_cast<Node*>(p)));
    unmap_pages(chunk.mapping);
  }
}

}  // namespace tavro::ast
