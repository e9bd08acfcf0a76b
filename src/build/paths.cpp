/*
 * Text helpers for '/'-separated paths that never touch the disk.
 */
#include "build/paths.hpp"

#include <vector>

namespace tavro::build {

std::string normalize_path_text(std::string_view path) {
  const bool absolute = !path.empty() && path.front() == '/';
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // The `<=` reads one last part after a trailing slash, or the empty path once, before start
  // passes the end. Example: "a//./b/" keeps "a" and "b" and gives "a/b".
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    if (!part.empty() && part != ".") parts.push_back(part);
    start = end + 1;
  }
  // For "/" alone, absolute with no parts gives "/" rather than ".".
  std::string result = absolute ? "/" : "";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) result += '/';
    result += parts[i];
  }
  // The empty path, or one made only of "." parts, becomes ".".
  return result.empty() ? "." : result;
}

std::string last_component(std::string_view normalized_path) {
  if (normalized_path == "." || normalized_path == "/") return "";
  std::size_t slash = normalized_path.rfind('/');
  return std::string(slash == std::string_view::npos ? normalized_path : normalized_path.substr(slash + 1));
}

std::string_view component_extension(std::string_view component) {
  std::size_t dot = component.rfind('.');
  // dot == 0 rejects names like ".hidden", and a trailing dot ("a.") gives no extension either.
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == component.size()) return {};
  return component.substr(dot);
}

std::string_view component_stem(std::string_view component) {
  // The stem and the extension together always rebuild the component.
  return component.substr(0, component.size() - component_extension(component).size());
}

}  // namespace tavro::build
