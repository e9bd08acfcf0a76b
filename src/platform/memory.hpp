// Memory mapped for large tables that live as long as a build: the arena's chunks and the facts
// table. A block of 2 MiB or more is aligned so that the kernel can back it with huge pages, which
// turns 512 first-touch page faults into one; a smaller one is mapped as it is.
//
// Part of the platform seam (src/platform), the one place where the build meets the operating
// system's memory: memory_posix.cpp maps pages and advises huge pages; memory_plain.cpp, for
// targets without them (WebAssembly), takes the same blocks from the C library's heap and ignores
// the advice. The core calls these functions and never asks which one it got.
#pragma once

#include <cstddef>
#include <limits>
#include <new>

namespace tavro::platform {

struct Mapping {
  void* address = nullptr;
  std::size_t length = 0;
};

constexpr std::size_t kHugePage = 2 * 1024 * 1024;

// Maps `size` bytes of zeroed memory (huge-page aligned and advised from kHugePage up); throws
// std::bad_alloc when the system has none.
Mapping map_pages(std::size_t size);
void unmap_pages(Mapping mapping);

// Advises huge pages for the whole 2 MiB pages inside a block that the heap gave (a large reserved
// buffer, which the heap maps on its own): its first touches then fault once per 2 MiB. Only
// advice; nothing happens for a block smaller than a huge page.
void advise_huge_pages(const void* address, std::size_t size);

// A standard allocator that maps blocks of kHugePage bytes or more with map_pages, and leaves
// smaller ones to the heap: for a vector that is reserved once at its final size.
template <class T>
struct HugePageAllocator {
  using value_type = T;
  HugePageAllocator() = default;
  template <class U>
  HugePageAllocator(const HugePageAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
    const std::size_t bytes = n * sizeof(T);
    if (bytes < kHugePage) return static_cast<T*>(::operator new(bytes));
    return static_cast<T*>(map_pages(bytes).address);
  }
  void deallocate(T* p, std::size_t n) noexcept {
    const std::size_t bytes = n * sizeof(T);
    if (bytes < kHugePage) {
      ::operator delete(p);
    } else {
      unmap_pages(Mapping{p, bytes});
    }
  }
  template <class U>
  bool operator==(const HugePageAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace tavro::platform
