// Work left to the process's exit: a command that ends right after a large build lets the exit
// give the build's memory back at once instead of freeing it block by block (freeing a large
// program's tree visits every node). Part of the platform seam: where the process does not end
// after the build (a WebAssembly module serves build after build), or where a leak checker must
// see every block returned (the address sanitizer), the value is freed as usual.
#pragma once

#include <utility>

namespace tavro::platform {

#if defined(__EMSCRIPTEN__)
inline constexpr bool kExitReclaimsMemory = false;
#elif defined(__SANITIZE_ADDRESS__)
inline constexpr bool kExitReclaimsMemory = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kExitReclaimsMemory = false;
#else
inline constexpr bool kExitReclaimsMemory = true;
#endif
#else
inline constexpr bool kExitReclaimsMemory = true;
#endif

// Takes `value` over and, where the exit reclaims memory, never destroys it; elsewhere it is
// destroyed on return.
template <class T>
void leave_to_exit(T&& value) {
  if constexpr (kExitReclaimsMemory) {
    new T(std::forward<T>(value));  // freed by the exit
  } else {
    T discarded(std::forward<T>(value));
  }
}

}  // namespace tavro::platform
