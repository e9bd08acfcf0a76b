/*
 * Works out how a program name is written in the target. A name starting with two underscores or
 * the dunder prefix takes the prefix. A name whose base is reserved gets one more underscore. Any
 * other name is left as it is. The constructor stores each reserved entry's base in a hash set and
 * sets one sieve bit for each non-empty base. That lets most names be rejected with a bit test
 * before any hashing. rename and the one-argument append both go through renaming.
 */
#include "codegen/shared/names.hpp"

namespace tavro::codegen::shared {

std::string_view name_base(std::string_view name) {
  // For "x__" this finds index 0 and gives "x". For "__" or "" there is no such character, so the
  // base is empty.
  const auto last = name.find_last_not_of('_');
  return last == std::string_view::npos ? std::string_view() : name.substr(0, last + 1);
}

ReservedNames::ReservedNames(std::initializer_list<std::string_view> bases) : ReservedNames({}, bases) {}

ReservedNames::ReservedNames(std::string_view dunder_prefix, std::initializer_list<std::string_view> bases)
    : dunder_prefix_(dunder_prefix) {
  for (std::string_view entry : bases) {
    const std::string_view base = name_base(entry);
    bases_.insert(base);
    // sieve_bit reads the first character, so an empty base gets no bit and is_reserved_base looks
    // it up in the set directly.
    if (!base.empty()) {
      const std::size_t bit = sieve_bit(base);
      sieve_[bit / 64] |= std::uint64_t{1} << (bit % 64);
    }
  }
}

bool ReservedNames::is_reserved_base(std::string_view base) const {
  if (base.empty()) return bases_.contains(base);
  // Names the generators introduce are not in the table, so they are caught before the sieve.
  if (base.front() == '_' && (base.starts_with("__tavro_") || base.starts_with("_tavro_"))) return true;
  return may_be_listed(base) && bases_.contains(base);
}

bool ReservedNames::takes_dunder_prefix(std::string_view name) const {
  return !dunder_prefix_.empty() && (name.starts_with("__") || name.starts_with(dunder_prefix_));
}

Renaming ReservedNames::renaming(std::string_view name) const {
  if (takes_dunder_prefix(name)) return Renaming::dunder;
  // Most names end with a letter or digit and are their own base.
  return is_reserved_base(!name.empty() && name.back() != '_' ? name : name_base(name)) ? Renaming::underscore
                                                                                        : Renaming::none;
}

std::string ReservedNames::rename(std::string_view name) const {
  std::string text;
  append(text, name);
  return text;
}

}  // namespace tavro::codegen::shared
