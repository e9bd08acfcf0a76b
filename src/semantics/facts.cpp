/*
 * Interns types: each distinct TypeInfo is stored once and numbered from 1, found through a
 * structural hash whose collisions are settled by full equality.
 */
#include "semantics/facts.hpp"

#include <functional>

namespace tavro::semantics {

namespace {

std::size_t structure_hash(const TypeInfo& type) {
  std::size_t hash = std::hash<std::string>()(type.name);
  for (const TypeInfo& arg : type.args) hash = hash * 31 + structure_hash(arg) + 0x9e3779b9;
  return hash;
}

}  // namespace

std::uint32_t Facts::intern(const TypeInfo& type) {
  // Numbers start at 1, so a last_ of 0 means nothing is interned yet; interning one type over and
  // over skips the hashing.
  if (last_ != 0 && types_[last_ - 1] == type) return last_;
  const std::size_t hash = structure_hash(type);
  auto [begin, end] = by_hash_.equal_range(hash);
  for (auto it = begin; it != end; ++it) {
    if (types_[it->second - 1] == type) return last_ = it->second;
  }
  types_.push_back(type);
  const auto number = static_cast<std::uint32_t>(types_.size());
  by_hash_.emplace(hash, number);
  return last_ = number;
}

}  // namespace tavro::semantics
