#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <limits>

#include "platform/memory.hpp"

namespace tavro::platform {

Mapping map_pages(std::size_t size) {
  // Whole pages, so that the spare tail of a huge-page block is unmapped exactly.
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  if (size > std::numeric_limits<std::size_t>::max() - kHugePage - page) throw std::bad_alloc();
  size = (size + page - 1) / page * page;
  const bool huge = size >= kHugePage;
  // A huge-page block is mapped with room to spare and trimmed to a 2 MiB boundary.
  const std::size_t mapped = huge ? size + kHugePage : size;
  void* mapping = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) throw std::bad_alloc();
  if (!huge) return Mapping{mapping, size};
  auto* begin = static_cast<std::byte*>(mapping);
  const auto address = reinterpret_cast<std::uintptr_t>(mapping);
  const std::size_t head = (kHugePage - address % kHugePage) % kHugePage;
  if (head) munmap(mapping, head);
  const std::size_t tail = mapped - head - size;
  if (tail) munmap(begin + head + size, tail);
  begin += head;
#ifdef MADV_HUGEPAGE
  // Only advice: without transparent huge pages the block simply uses ordinary pages.
  madvise(begin, size, MADV_HUGEPAGE);
#endif
  return Mapping{begin, size};
}

void advise_huge_pages(const void* address, std::size_t size) {
#ifdef MADV_HUGEPAGE
  const auto begin = reinterpret_cast<std::uintptr_t>(address);
  const std::uintptr_t first = (begin + kHugePage - 1) / kHugePage * kHugePage;
  const std::uintptr_t last = (begin + size) / kHugePage * kHugePage;
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)address;
  (void)size;
#endif
}

void unmap_pages(Mapping mapping) {
  if (mapping.address != nullptr) munmap(mapping.address, mapping.length);
}

}  // namespace tavro::platform
