#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>

#include "platform/advised_heap.hpp"

namespace tavro::platform {

namespace {

// From this size of source on, a build's heap spans huge pages (it holds about four times the
// source).
constexpr std::size_t kLargeSource = std::size_t{512} << 10;
// A build's heap holds up to four times its source (lists, tables, strings); one step covers that.
constexpr std::size_t kStepPerSourceByte = 4;
constexpr std::size_t kSmallestStep = std::size_t{8} << 20;
constexpr std::size_t kLargestStep = std::size_t{512} << 20;
// The largest block the C library keeps in its heap instead of mapping it on its own.
constexpr std::size_t kLargestHeapBlock = std::size_t{32} << 20;
// The C library's own settings, restored when the heap is left as it was.
constexpr std::size_t kDefaultTopPad = std::size_t{128} << 10;
constexpr std::size_t kDefaultMmapThreshold = std::size_t{128} << 10;

// The heap settings are the process's: one AdvisedHeap with a step is in effect at a time, with the
// thread that made it. A later one on the same thread passes its calls on to it; one on another
// thread leaves the heap alone. (No thread-local variable: this file is also compiled into the
// interpreter's module, which is opened at run time.)
std::atomic<AdvisedHeap*> in_effect{nullptr};
std::atomic<std::thread::id> in_effect_thread{};

std::uintptr_t heap_end() { return reinterpret_cast<std::uintptr_t>(sbrk(0)); }

std::uintptr_t page_above(std::uintptr_t address) {
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  return (address + page - 1) / page * page;
}

}  // namespace

std::size_t AdvisedHeap::build_step(std::size_t source_bytes) {
  if (source_bytes < kLargeSource) return 0;
  return std::clamp(source_bytes * kStepPerSourceByte, kSmallestStep, kLargestStep);
}

AdvisedHeap::AdvisedHeap(std::size_t step) : step_(std::min(step, kLargestStep)) {
  // Only the thread that made the heap in effect finds its own id here, and only it ends that heap.
  if (in_effect_thread.load() == std::this_thread::get_id()) outer_ = in_effect.load();
  AdvisedHeap* none = nullptr;
  if (outer_ != nullptr || step_ == 0 || !in_effect.compare_exchange_strong(none, this)) {
    step_ = 0;
    return;
  }
  in_effect_thread.store(std::this_thread::get_id());
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargestHeapBlock));
  mallopt(M_TOP_PAD, static_cast<int>(step_));
  grow();
}

AdvisedHeap::~AdvisedHeap() {
  if (step_ == 0) return;
  mallopt(M_TOP_PAD, static_cast<int>(kDefaultTopPad));
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kDefaultMmapThreshold));
  in_effect_thread.store(std::thread::id());
  in_effect.store(nullptr);
}

void AdvisedHeap::grow() {
  // A block the size of the heap's free top does not fit in it (the top keeps a header), so the
  // heap grows by a whole step; given back, the step stays in the top, ready for the next blocks.
  // A block of that size ends where the heap ended, so the header the C library writes after it
  // lies in memory already touched: a header written further on, in memory not yet advised, would
  // leave its 2 MiB in small pages. (A free block of that size elsewhere serves the request
  // instead; the heap then grows on its own later, and is advised at the next look.)
  const std::size_t top = mallinfo2().keepcost;
  void* probe = std::malloc(top > 64 ? top - 32 : 32);
  if (probe == nullptr) return;
  // The first block is where the heap's top began; a heap that could not grow maps its blocks
  // elsewhere, and then there is nothing to advise.
  const auto at = reinterpret_cast<std::uintptr_t>(probe);
  if (advised_begin_ == 0 && at < heap_end()) advised_begin_ = page_above(at);
  std::free(probe);
  advise_growth();
}

void AdvisedHeap::advise_growth() {
  if (outer_ != nullptr) return outer_->advise_growth();
  if (step_ == 0 || advised_begin_ == 0) return;
  const std::uintptr_t end = heap_end();
  if (end == advised_end_) return;
  // The heap may also have shrunk (a large block given back at its top) and grown again since the
  // last look, which leaves memory below the old end unadvised: the advice covers everything from
  // where it began, which the kernel merges into one range.
  if (end > advised_begin_) {
#ifdef MADV_HUGEPAGE
    madvise(reinterpret_cast<void*>(advised_begin_), end - advised_begin_, MADV_HUGEPAGE);
#endif
  }
  advised_end_ = end;
}

void AdvisedHeap::keep_room_above(const void* block, std::size_t size) {
  if (outer_ != nullptr) return outer_->keep_room_above(block, size);
  if (step_ == 0 || advised_begin_ == 0 || block == nullptr) return;
  const std::uintptr_t end = heap_end();
  const std::uintptr_t top = reinterpret_cast<std::uintptr_t>(block) + size;
  if (top <= end && end - top < step_ / 2) grow();
}

}  // namespace tavro::platform
