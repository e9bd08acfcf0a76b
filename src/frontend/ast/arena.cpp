#include "frontend/ast/arena.hpp"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "frontend/ast/ast.hpp"
#include "frontend/ast/huge_pages.hpp"

namespace tavro::ast {

namespace {

constexpr std::size_t kLargestChunk = 32 * 1024 * 1024;
constexpr std::size_t kLargestTextChunk = 1024 * 1024;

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

Text Arena::text(std::string_view bytes) {
  if (bytes.empty()) return Text();
  if (bytes.size() > UINT32_MAX) throw std::length_error("a text of the program is longer than 4 GiB");
  const std::size_t size = Text::kPrefix + bytes.size();
  if (size > static_cast<std::size_t>(text_limit_ - text_next_)) {
    const std::size_t chunk_size = std::max(next_text_chunk_size_, size);
    next_text_chunk_size_ = std::min(next_text_chunk_size_ * 2, kLargestTextChunk);
    text_chunks_.push_back(std::make_unique_for_overwrite<char[]>(chunk_size));
    text_next_ = text_chunks_.back().get();
    text_limit_ = text_next_ + chunk_size;
    text_bytes_ += chunk_size;
  }
  char* stored = text_next_;
  text_next_ += size;
  const auto length = static_cast<std::uint32_t>(bytes.size());
  for (std::size_t i = 0; i < Text::kPrefix; ++i) stored[i] = static_cast<char>((length >> (8 * i)) & 0xff);
  std::memcpy(stored + Text::kPrefix, bytes.data(), bytes.size());
  return Text(stored);
}

Arena::~Arena() {
  if (!chunks_.empty()) chunks_.back().end = next_;
  for (const Chunk& chunk : chunks_) {
    for (std::byte* p = chunk.begin; p < chunk.end;) p += destroy(std::launder(reinterpret_cast<Node*>(p)));
    unmap_pages(chunk.mapping);
  }
}

}  // namespace tavro::ast
