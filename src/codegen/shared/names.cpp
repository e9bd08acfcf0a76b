#include "codegen/shared/names.hpp"

namespace tavro::codegen::shared {

std::string_view name_base(std::string_view name) {
  const auto last = name.find_last_not_of('_');
  return last == std::string_view::npos ? std::string_view() : name.substr(0, last + 1);
}

ReservedNames::ReservedNames(std::initializer_list<std::string_view> bases) : ReservedNames({}, bases) {}

ReservedNames::ReservedNames(std::string_view dunder_prefix, std::initializer_list<std::string_view> bases)
    : dunder_prefix_(dunder_prefix) {
  for (std::string_view entry : bases) bases_.insert(name_base(entry));
}

bool ReservedNames::is_reserved_base(std::string_view base) const {
  return base.starts_with("__tavro_") || base.starts_with("_tavro_") || bases_.contains(base);
}

bool ReservedNames::takes_dunder_prefix(std::string_view name) const {
  return !dunder_prefix_.empty() && (name.starts_with("__") || name.starts_with(dunder_prefix_));
}

std::string ReservedNames::rename(std::string_view name) const {
  if (takes_dunder_prefix(name)) {
    std::string text(dunder_prefix_);
    text += name;
    return text;
  }
  std::string text(name);
  if (is_reserved_base(name_base(name))) text += '_';
  return text;
}

}  // namespace tavro::codegen::shared
