// Heap accounting for a benchmark executable: every allocation of the process goes through these
// replacements, so the peak of live bytes during a stage is known exactly. Each block carries its
// size in a header, which keeps the accounting to a few instructions (benchmarks run on one
// thread). Include from exactly one file of an executable.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

namespace tavro::bench {
inline long long live_bytes = 0;
inline long long peak_bytes = 0;
}  // namespace tavro::bench

namespace {
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* counted_alloc(std::size_t size) {
  auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
  if (!block) throw std::bad_alloc();
  *reinterpret_cast<std::size_t*>(block) = size;
  tavro::bench::live_bytes += static_cast<long long>(size);
  if (tavro::bench::live_bytes > tavro::bench::peak_bytes) tavro::bench::peak_bytes = tavro::bench::live_bytes;
  return block + kHeader;
}

void counted_free(void* p) {
  if (!p) return;
  auto* block = static_cast<unsigned char*>(p) - kHeader;
  tavro::bench::live_bytes -= static_cast<long long>(*reinterpret_cast<std::size_t*>(block));
  std::free(block);
}
}  // namespace

void* operator new(std::size_t size) { return counted_alloc(size); }
void* operator new[](std::size_t size) { return counted_alloc(size); }
void operator delete(void* p) noexcept { counted_free(p); }
void operator delete[](void* p) noexcept { counted_free(p); }
void operator delete(void* p, std::size_t) noexcept { counted_free(p); }
void operator delete[](void* p, std::size_t) noexcept { counted_free(p); }
