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

const TypeInfo* Facts::intern(const TypeInfo& type) {
  if (last_ != nullptr && *last_ == type) return last_;
  const std::size_t hash = structure_hash(type);
  auto [begin, end] = by_hash_.equal_range(hash);
  for (auto it = begin; it != end; ++it) {
    if (*it->second == type) return last_ = it->second;
  }
  const TypeInfo* stored = &types_.emplace_back(type);
  by_hash_.emplace(hash, stored);
  return last_ = stored;
}

}  // namespace tavro::semantics
