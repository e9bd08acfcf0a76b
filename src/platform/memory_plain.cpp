// The memory seam where pages cannot be mapped or advised (WebAssembly): blocks come from the C
// library's heap, zeroed as mapped pages would be, and advice does nothing.
#include <cstdlib>

#include "platform/memory.hpp"

namespace tavro::platform {

Mapping map_pages(std::size_t size) {
  void* block = std::calloc(1, size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  return Mapping{block, size};
}

void advise_huge_pages(const void*, std::size_t) {}

void unmap_pages(Mapping mapping) { std::free(mapping.address); }

}  // namespace tavro::platform
