// The process heap while a large program is built or run.
//
// A large build allocates tens of megabytes of small blocks (the tree's lists, the analyzer's
// tables, strings), and the interpreter compiling a large generated program a hundred times its
// text. The C library grows its heap a little at a time, and the kernel backs memory with huge
// pages only where a program asks for them, so each 4 KiB of that heap costs a page fault on first
// touch: about 6,000 faults for the build of a 10 MB program and 33,000 for running a 1 MB one,
// at 10-15 microseconds each on a virtual machine. While an AdvisedHeap lives, the heap grows in
// large steps that are advised for huge pages, and blocks of up to 32 MiB stay in it instead of
// being mapped one by one, so the same memory comes in 2 MiB at a time. (The arena, the facts
// table and the generated text map their own huge pages: platform/memory.hpp.)
//
// Only advice: where huge pages are off, the heap simply grows in larger steps. A heap of step 0
// is left as it is, which is what small programs get, so a one-line compile or run does no extra
// work at start-up. AdvisedHeaps nest: while one is in effect, a later one on the same thread only
// passes its calls on (a command sets the heap up before it reads the source, and the build it
// calls keeps it); one made meanwhile on another thread leaves the heap as it is.
//
// It uses nothing but the C library. Part of the platform seam: advised_heap_glibc.cpp tunes the
// GNU C library's heap; advised_heap_plain.cpp, for other C libraries (WebAssembly), leaves the
// heap as it is (build_step is always 0 there).
#pragma once

#include <cstddef>
#include <cstdint>

namespace tavro::platform {

class AdvisedHeap {
 public:
  // `step`: how far the heap grows at once (and how much free memory it keeps at its top); 0 leaves
  // the heap as it is.
  explicit AdvisedHeap(std::size_t step);
  ~AdvisedHeap();
  AdvisedHeap(const AdvisedHeap&) = delete;
  AdvisedHeap& operator=(const AdvisedHeap&) = delete;

  // The step for building a program whose main file has `source_bytes`: 0 below 512 KiB, else about
  // what the build's heap will hold.
  static std::size_t build_step(std::size_t source_bytes);

  // Advises the part of the heap that grew since the last advice. Cheap when it did not grow.
  void advise_growth();

  // For a caller that allocates steadily (the interpreter, one arena after another): `block` was
  // just allocated; when it lies at the heap's top with less than half a step above it, the heap
  // grows by an advised step now, before the next blocks touch memory that was never advised.
  void keep_room_above(const void* block, std::size_t size);

 private:
  void grow();

  // (Unused where the heap is left as it is: advised_heap_plain.cpp.)
  // The heap in effect when this one was made, if any; this one then passes its calls on to it.
  [[maybe_unused]] AdvisedHeap* outer_ = nullptr;
  [[maybe_unused]] std::size_t step_ = 0;
  // The advised part of the heap: from where its top was when the advice began, to where the heap
  // ended at the last look.
  [[maybe_unused]] std::uintptr_t advised_begin_ = 0;
  [[maybe_unused]] std::uintptr_t advised_end_ = 0;
};

}  // namespace tavro::platform
