// The compilation pipeline: source text in, program text for one target out.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavro::cli {

// "py"/"python" -> "python", "js"/"javascript" -> "javascript"; else InvalidValueError.
std::string normalize_target(std::string_view target);

// Parse (with diagnostics), expand imports, analyse, lower, generate: strictly in that order.
std::string build_code(std::string_view source_code,
                       const std::optional<std::string>& source_path = std::nullopt,
                       std::string_view target = "python");

std::string build_python(std::string_view source_code,
                         const std::optional<std::string>& source_path = std::nullopt);

}  // namespace tavro::cli
