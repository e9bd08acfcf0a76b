// TranspileError: a code generator's own error, carrying only a message.
#pragma once

#include <stdexcept>
#include <string>

namespace tavro::codegen {

class TranspileError : public std::runtime_error {
 public:
  explicit TranspileError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace tavro::codegen
