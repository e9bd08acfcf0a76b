// Path texts as the user typed them: normalised by components, split into stem and extension.
#pragma once

#include <string>
#include <string_view>

namespace tavro::build {

// The path split into components and joined again: repeated separators and "." components are
// dropped, and so is a trailing separator; ".." is kept (resolving it needs the disk). A leading
// separator stays. The empty result is ".".
std::string normalize_path_text(std::string_view path);

// The last component of a normalised path ("" for "/" and ".").
std::string last_component(std::string_view normalized_path);

// A component has an extension when its last dot is neither its first nor its last character;
// the extension runs from that dot to the end ("demo.v2.tavro" -> ".tavro", ".hidden" -> "").
std::string_view component_extension(std::string_view component);

// The component without its extension ("demo.v2.tavro" -> "demo.v2", "demo" -> "demo").
std::string_view component_stem(std::string_view component);

}  // namespace tavro::build
