/*
 * Keeps a table from generated lines to source positions, sorted by generated line so that `find`
 * and `insert` can binary-search it. `record` appends while the generator writes. `insert`,
 * `truncate`, `shift` and `put_above` keep the table matching text that is put in, taken back or
 * prefixed.
 */
#include "codegen/shared/locations.hpp"

#include <algorithm>
#include <deque>

namespace tavro::codegen {

// Searches breadth first through at most 64 descendants and gives up with null once the budget is
// spent. The `const_cast` is needed only because `for_each_child` takes a non-const node.
const ast::Node* positioned_node(const ast::Node* node) {
  if (node == nullptr || node->has_position()) return node;
  constexpr int kBudget = 64;
  std::deque<ast::Node*> waiting;
  ast::for_each_child(const_cast<ast::Node*>(node), [&](ast::Node* child) { waiting.push_back(child); });
  for (int visited = 0; !waiting.empty() && visited < kBudget; ++visited) {
    ast::Node* next = waiting.front();
    waiting.pop_front();
    if (next->has_position()) return next;
    ast::for_each_child(next, [&](ast::Node* child) { waiting.push_back(child); });
  }
  return nullptr;
}

void LocationTable::record(std::uint32_t generated_line, const ast::Node& node) {
  if (!node.has_position()) return;
  record(generated_line, SourcePosition{node.file, static_cast<std::uint32_t>(*node.line),
                                        static_cast<std::uint32_t>(*node.column)});
}

void LocationTable::record(std::uint32_t generated_line, const SourcePosition& source) {
  // The first node a line was written for keeps it.
  if (!lines_.empty() && lines_.back().generated_line >= generated_line) return;
  lines_.push_back(LocatedLine{generated_line, source});
}

void LocationTable::insert(std::uint32_t generated_line, const ast::Node* node) {
  const auto at = std::lower_bound(
      lines_.begin(), lines_.end(), generated_line,
      [](const LocatedLine& line, std::uint32_t wanted) { return line.generated_line < wanted; });
  // The later lines move down even when the new line itself records nothing.
  for (auto it = at; it != lines_.end(); ++it) ++it->generated_line;
  if (node == nullptr || !node->has_position()) return;
  lines_.insert(
      at, LocatedLine{generated_line, SourcePosition{node->file, static_cast<std::uint32_t>(*node->line),
                                                     static_cast<std::uint32_t>(*node->column)}});
}

void LocationTable::truncate(std::uint32_t generated_line) {
  while (!lines_.empty() && lines_.back().generated_line >= generated_line) lines_.pop_back();
}

void LocationTable::shift(std::uint32_t lines) {
  for (LocatedLine& line : lines_) line.generated_line += lines;
}

void put_above(std::string& body, std::string_view head, LocationTable* locations) {
  if (locations != nullptr) {
    std::uint32_t lines = 0;
    for (char c : head) lines += c == '\n' ? 1 : 0;
    locations->shift(lines);
  }
  body.insert(0, head);
}

std::optional<SourcePosition> LocationTable::find(std::uint32_t generated_line) const {
  const auto found = std::lower_bound(
      lines_.begin(), lines_.end(), generated_line,
      [](const LocatedLine& line, std::uint32_t wanted) { return line.generated_line < wanted; });
  // Only an exact entry counts. A line between recorded lines gives nothing.
  if (found == lines_.end() || found->generated_line != generated_line) return std::nullopt;
  return found->source;
}

}  // namespace tavro::codegen
