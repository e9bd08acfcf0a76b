/*
 * Holds the Arena's out-of-line parts: opening node chunks and plain chunks, storing texts with
 * their length prefix, reserving list room, and destruction. Node chunks and plain chunks grow
 * independently. Only node chunks are walked on destruction, each node's kind telling the walk how
 * far to step to the next one.
 */
#include "frontend/ast/arena.hpp"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "compat/std_compat.hpp"
#include "frontend/ast/ast.hpp"
#include "platform/memory.hpp"

namespace tavro::ast {

namespace {

constexpr std::size_t kLargestChunk = 32 * 1024 * 1024;
constexpr std::size_t kLargestPlainChunk = 1024 * 1024;

// Runs the destructor of `node`'s own class and returns the room the node took.
std::size_t destroy(Node* node) {
  // One case per kind from node_kinds.def; returning stored_size of the class keeps each step
  // equal to the room make() reserved, so the walk lands exactly on the next node.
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
    // Marks where constructed nodes stop in the chunk being closed, so the destructor never reads
    // its unused tail.
    chunks_.back().end = next_;
    // Counts the whole closed chunk, unused end included, matching what used_bytes reports.
    closed_bytes_ += static_cast<std::size_t>(limit_ - chunks_.back().begin);
  }
  std::size_t chunk_size = std::max(next_chunk_size_, size);
  // After the first chunk the size is at least platform::kHugePage, then doubles up to
  // kLargestChunk; the max above still gives an oversized request a chunk of its own size.
  next_chunk_size_ = std::min(std::max(next_chunk_size_ * 2, platform::kHugePage), kLargestChunk);
  const platform::Mapping mapping = platform::map_pages(chunk_size);
  auto* begin = static_cast<std::byte*>(mapping.address);
  chunks_.push_back(Chunk{mapping, begin, nullptr});
  next_ = begin;
  limit_ = begin + chunk_size;
}

char* Arena::PlainChunks::grow(std::size_t size) {
  const std::size_t chunk_size = std::max(next_chunk_size, size);
  next_chunk_size = std::min(next_chunk_size * 2, kLargestPlainChunk);
  chunks.push_back(compat::make_unique_chars_for_overwrite(chunk_size));
  bytes += chunk_size;
  char* start = chunks.back().get();
  // A fresh chunk needs no padding, so the request takes the chunk's first bytes.
  next = start + size;
  limit = start + chunk_size;
  return start;
}

Text Arena::text(std::string_view bytes) {
  if (bytes.empty()) return Text();
  if (bytes.size() > UINT32_MAX) throw std::length_error("a text of the program is longer than 4 GiB");
  // Alignment 1 suffices because the prefix is read byte by byte.
  char* stored = plain_.allocate(Text::kPrefix + bytes.size(), 1);
  const auto length = static_cast<std::uint32_t>(bytes.size());
  // Little-endian, as Text::size reads it: a length of 300 is stored as bytes 44, 1, 0, 0.
  for (std::size_t i = 0; i < Text::kPrefix; ++i) stored[i] = static_cast<char>((length >> (8 * i)) & 0xff);
  std::memcpy(stored + Text::kPrefix, bytes.data(), bytes.size());
  return Text(stored);
}

void* Arena::list_room(std::size_t size) {
  if (size > UINT32_MAX) throw std::length_error("a list of the program has more than 4 Gi items");
  return plain_.allocate(size * sizeof(Node*), alignof(Node*));
}

Arena::~Arena() {
  if (!chunks_.empty()) chunks_.back().end = next_;
  for (const Chunk& chunk : chunks_) {
    // Laundered because each node was built with placement new in raw bytes; the step comes back
    // from destroy.
    for (std::byte* p = chunk.begin; p < chunk.end;) p += destroy(std::launder(reinterpret_cast<Node*>(p)));
    platform::unmap_pages(chunk.mapping);
  }
}

}  // namespace tavro::ast
