// The few library features the core uses that not every standard library it builds with offers
// yet (the WebAssembly build's libc++ 13 lacks them): each is taken from the library where the
// library has it (its feature-test macro), and written out here only where it does not.
#pragma once

#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>
#include <version>

namespace tavro::compat {

template <class To, class From>
To bit_cast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From));
#if defined(__cpp_lib_bit_cast)
  return std::bit_cast<To>(from);
#else
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
#endif
}

// `size` bytes left uninitialised.
inline std::unique_ptr<char[]> make_unique_chars_for_overwrite(std::size_t size) {
#if defined(__cpp_lib_smart_ptr_for_overwrite)
  return std::make_unique_for_overwrite<char[]>(size);
#else
  return std::unique_ptr<char[]>(new char[size]);
#endif
}

// std::to_chars(first, last, value, std::chars_format::scientific) for a finite double: the
// shortest digits that read back as `value` ("d[.ddd]e[+-]XX"). Without the library's, the first
// precision whose correctly rounded text reads back is the shortest; `last - first` must leave
// room for 17 digits, the point, the sign and the exponent.
inline std::to_chars_result to_chars_scientific(char* first, char* last, double value) {
#if defined(__cpp_lib_to_chars)
  return std::to_chars(first, last, value, std::chars_format::scientific);
#else
  int written = 0;
  for (int precision = 0; precision <= 17; ++precision) {
    written = std::snprintf(first, static_cast<std::size_t>(last - first), "%.*e", precision, value);
    if (written <= 0 || written >= last - first) return {last, std::errc::value_too_large};
    if (std::strtod(first, nullptr) == value) break;
  }
  return {first + written, std::errc()};
#endif
}

// std::from_chars(first, last, value) for a double written as digits '.' digits: the nearest
// double; result_out_of_range, with `value` unchanged, when that is infinite or zero although the
// digits are not.
inline std::from_chars_result from_chars_double(const char* first, const char* last, double& value) {
#if defined(__cpp_lib_to_chars)
  return std::from_chars(first, last, value);
#else
  const std::string text(first, last);
  char* end = nullptr;
  errno = 0;
  const double parsed = std::strtod(text.c_str(), &end);
  const char* stop = first + (end - text.c_str());
  if (end == text.c_str()) return {first, std::errc::invalid_argument};
  if (errno == ERANGE && (parsed == 0.0 || std::isinf(parsed))) return {stop, std::errc::result_out_of_range};
  value = parsed;
  return {stop, std::errc()};
#endif
}

}  // namespace tavro::compat
