#include "cli/build_heap.hpp"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "frontend/ast/huge_pages.hpp"

namespace tavro::cli {

namespace {

// From this size of source on, a build's heap spans several huge pages.
constexpr std::size_t kLargeSource = std::size_t{1} << 20;
// A build's heap holds up to four times its source (lists, tables, strings); one step covers that.
constexpr std::size_t kStepPerSourceByte = 4;
constexpr std::size_t kSmallestStep = std::size_t{8} << 20;
constexpr std::size_t kLargestStep = std::size_t{512} << 20;
// The largest block the C library keeps in its heap instead of mapping it on its own.
constexpr std::size_t kLargestHeapBlock = std::size_t{32} << 20;
// The C library's own settings, restored when the build ends.
constexpr std::size_t kDefaultTopPad = std::size_t{128} << 10;
constexpr std::size_t kDefaultMmapThreshold = std::size_t{128} << 10;

std::uintptr_t heap_end() { return reinterpret_cast<std::uintptr_t>(sbrk(0)); }

std::uintptr_t page_above(std::uintptr_t address) {
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  return (address + page - 1) / page * page;
}

}  // namespace

BuildHeap::BuildHeap(std::size_t source_bytes) {
  if (source_bytes < kLargeSource) return;
  active_ = true;
  step_ = std::clamp(source_bytes * kStepPerSourceByte, kSmallestStep, kLargestStep);
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargestHeapBlock));
  mallopt(M_TOP_PAD, static_cast<int>(step_));
  grow();
}

BuildHeap::~BuildHeap() {
  if (!active_) return;
  mallopt(M_TOP_PAD, static_cast<int>(kDefaultTopPad));
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kDefaultMmapThreshold));
}

void BuildHeap::grow() {
  // A block larger than any free one is taken from the heap's top, which grows by it and a whole
  // step; given back, the step stays in the heap's top, ready for the build's blocks.
  void* probe = std::malloc(std::min(step_, kLargestHeapBlock) / 2);
  if (probe == nullptr) return;
  // The first block is where the heap's top began; a heap that could not grow maps its blocks
  // elsewhere, and then there is nothing to advise.
  const auto at = reinterpret_cast<std::uintptr_t>(probe);
  if (advised_end_ == 0 && at < heap_end()) advised_end_ = page_above(at);
  std::free(probe);
  advise_growth();
}

void BuildHeap::advise_growth() {
  if (!active_ || advised_end_ == 0) return;
  const std::uintptr_t end = heap_end();
  if (end <= advised_end_) return;
#ifdef MADV_HUGEPAGE
  madvise(reinterpret_cast<void*>(advised_end_), end - advised_end_, MADV_HUGEPAGE);
#endif
  advised_end_ = end;
}

void BuildHeap::release_free_pages() {
  malloc_trim(0);
  if (!active_) return;
  advised_end_ = std::min(advised_end_, heap_end());
  grow();
}

}  // namespace tavro::cli
