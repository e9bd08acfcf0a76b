// The advised heap where the C library's heap cannot be tuned (WebAssembly): every heap is left as
// it is.
#include "platform/advised_heap.hpp"

namespace tavro::platform {

std::size_t AdvisedHeap::build_step(std::size_t) { return 0; }

AdvisedHeap::AdvisedHeap(std::size_t) {}

AdvisedHeap::~AdvisedHeap() = default;

void AdvisedHeap::grow() {}

void AdvisedHeap::advise_growth() {}

void AdvisedHeap::keep_room_above(const void*, std::size_t) {}

}  // namespace tavro::platform
