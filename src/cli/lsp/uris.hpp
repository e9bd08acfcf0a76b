// Document addresses: `file:` URIs and the paths they name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavro::cli::lsp {

// The path a `file:` URI names (percent escapes decoded; an empty or "localhost" authority), or
// nothing for other schemes and malformed escapes.
std::optional<std::string> path_of_uri(std::string_view uri);

// The `file:` URI of an absolute path, with every byte outside the unreserved set and "/" escaped.
std::string uri_of_path(std::string_view path);

}  // namespace tavro::cli::lsp
