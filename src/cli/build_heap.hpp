// The process heap while a large program is built.
//
// A large build allocates tens of megabytes of small blocks: the tree's lists, the analyzer's
// tables, strings. The C library grows its heap a little at a time, and the kernel backs memory
// with huge pages only where a program asks for them, so each 4 KiB of that heap costs a page
// fault on first touch: about 6,000 faults for a 10 MB program, a sixth of its compile on a
// virtual machine. While a BuildHeap lives, the heap grows in large steps that are advised for
// huge pages, and blocks of up to 32 MiB stay in it instead of being mapped one by one, so the same
// memory comes in 2 MiB at a time. The arena, the facts table and the generated text map their own
// huge pages already (frontend/ast/huge_pages.hpp).
//
// Only advice: where huge pages are off, the heap simply grows in larger steps. Small programs
// leave the heap as it is, so a one-line compile does no extra work at start-up.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tavro::cli {

class BuildHeap {
 public:
  // `source_bytes`: the size of the main file, from which the heap's first step is sized.
  explicit BuildHeap(std::size_t source_bytes);
  ~BuildHeap();
  BuildHeap(const BuildHeap&) = delete;
  BuildHeap& operator=(const BuildHeap&) = delete;

  // Gives the heap's free pages back to the system (between stages, so that the process's peak
  // stays what the build holds), then grows it again by one advised step, which costs address
  // space but no memory until it is touched.
  void release_free_pages();

  // Advises the part of the heap that grew since the last advice (a stage that needed more than a
  // step). Cheap when the heap did not grow.
  void advise_growth();

 private:
  void grow();

  bool active_ = false;
  std::size_t step_ = 0;
  std::uintptr_t advised_end_ = 0;
};

}  // namespace tavro::cli
