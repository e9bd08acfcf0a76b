#include "semantics/facts.hpp"

namespace tavro::semantics {

const TypeInfo* Facts::intern(const TypeInfo& type) {
  std::string key = type.display();
  auto found = by_display_.find(key);
  if (found != by_display_.end()) return found->second;
  const TypeInfo* stored = &types_.emplace_back(type);
  by_display_.emplace(std::move(key), stored);
  return stored;
}

}  // namespace tavro::semantics
