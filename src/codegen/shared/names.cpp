#include "codegen/shared/names.hpp"

namespace tavro::codegen::shared {

std::string_view name_base(std::string_view name) {
  const auto last = name.find_last_not_of('_');
  return last == std::string_view::npos ? std::string_view() : name.substr(0, last + 1);
}

ReservedNames::ReservedNames(std::initializer_list<std::string_view> bases) {
  for (std::string_view entry : bases) bases_.insert(name_base(entry));
}

bool ReservedNames::is_reserved_base(std::string_view base) const {
  return base.starts_with("__tavro_") || base.starts_with("_tavro_") || bases_.contains(base);
}

std::string ReservedNames::rename(std::string_view name) const {
  std::string text(name);
  if (is_reserved_base(name_base(name))) text += '_';
  return text;
}

}  // namespace tavro::codegen::shared
