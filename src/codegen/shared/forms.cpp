/*
 * Decides how a built-in's form can be written with its pieces' texts. Each form is split into
 * literal text and piece references by `scan_form`, and `is_simple_expression` tells which pieces
 * have effects. `form_alternative` picks among "|||"-separated variants by the highest piece
 * number. `pieces_to_bind` and `form_is_plain` answer the same question, from written pieces or
 * from bare nodes, by counting each piece's reads and checking their order. `expand_form` does the
 * final substitution.
 */
#include "codegen/shared/forms.hpp"

#include <algorithm>

namespace tavro::codegen::shared {

// Walks down the `obj` of member and index accesses in a loop, recursing only into an index. For
// example `a.b[i]` is simple, while `f()[0]` and `a[g()]` are not.
bool is_simple_expression(const ast::Node* node) {
  // Chains of members and indexes are followed without recursion.
  while (node != nullptr) {
    switch (node->kind) {
      case ast::NodeKind::Var:
      case ast::NodeKind::ThisRef:
      case ast::NodeKind::Literal:
        return true;
      case ast::NodeKind::MemberAccess:
        node = node->as<ast::MemberAccess>()->obj;
        continue;
      case ast::NodeKind::IndexAccess: {
        const auto& access = *node->as<ast::IndexAccess>();
        if (!is_simple_expression(access.index)) return false;
        node = access.obj;
        continue;
      }
      default:
        return false;
    }
  }
  // A chain that runs out at a null node counts as simple.
  return true;
}

std::string_view form_alternative(std::string_view form, std::size_t count) {
  while (true) {
    const std::size_t bar = form.find("|||");
    if (bar == std::string_view::npos) return form;
    std::string_view alternative = form.substr(0, bar);
    // Only single-digit references `{0}`..`{9}` are seen. With count 2, "{0}.x|||{0}.y({1})" skips
    // the first alternative (highest 0) and returns the second.
    int highest = -1;
    for (std::size_t i = 0; i + 2 < alternative.size(); ++i) {
      const char c = alternative[i + 1];
      if (alternative[i] == '{' && alternative[i + 2] == '}' && c >= '0' && c <= '9')
        highest = std::max(highest, c - '0');
    }
    // With count 0 the target is -1, so an alternative without pieces matches.
    if (highest == static_cast<int>(count) - 1) return alternative;
    form.remove_prefix(bar + 3);
  }
}

std::vector<std::size_t> pieces_to_bind(std::string_view form, const std::vector<FormPiece>& pieces,
                                        std::size_t first_argument) {
  std::vector<std::size_t> effects;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (pieces[i].node != nullptr && !is_simple_expression(pieces[i].node)) effects.push_back(i);
  }
  if (effects.empty()) return {};
  // A leading '?' marks a form that evaluates some piece only on some paths, so it always needs
  // binding when any piece has effects.
  const bool conditional = !form.empty() && form.front() == '?';
  std::vector<int> uses(pieces.size(), 0);
  std::vector<std::size_t> order;
  scan_form(
      form, pieces.size(), first_argument,
      [&](std::size_t i) {
        if (i >= pieces.size()) return;
        ++uses[i];
        // Records the order in which the form reads pieces with effects; `effects` is already in
        // index order.
        if (std::find(effects.begin(), effects.end(), i) != effects.end()) order.push_back(i);
      },
      [](std::string_view) {});
  // For `{1}.join({0})` with two calls, `order` is [1, 0], which is not sorted, so both pieces are
  // bound.
  bool plain = !conditional && std::is_sorted(order.begin(), order.end()) && order.size() == effects.size();
  for (std::size_t i : effects) plain = plain && uses[i] == 1;
  if (plain) return {};
  // Every piece with effects is returned, not only the ones read out of place.
  return effects;
}

bool form_is_plain(std::string_view form, const ast::Node* const* nodes, std::size_t count,
                   std::size_t first_argument) {
  bool any_effects = false;
  for (std::size_t i = 0; i < count && !any_effects; ++i) {
    any_effects = nodes[i] != nullptr && !is_simple_expression(nodes[i]);
  }
  if (!any_effects) return true;
  if (!form.empty() && form.front() == '?') return false;
  // Each piece with effects must be read exactly once, and those pieces in their own order.
  constexpr std::size_t kInline = 16;
  // Up to 16 counters live on the stack; more pieces fall back to the vector.
  int inline_uses[kInline] = {};
  std::vector<int> more_uses;
  int* uses = inline_uses;
  if (count > kInline) {
    more_uses.assign(count, 0);
    uses = more_uses.data();
  }
  bool in_order = true;
  std::size_t last = 0;
  bool any_read = false;
  scan_form(
      form, count, first_argument,
      [&](std::size_t i) {
        if (i >= count) return;
        ++uses[i];
        if (nodes[i] == nullptr || is_simple_expression(nodes[i])) return;
        // Only a read of a lower index breaks the order. A repeated read of the same piece is
        // caught by the use count below.
        if (any_read && i < last) in_order = false;
        last = i;
        any_read = true;
      },
      [](std::string_view) {});
  if (!in_order) return false;
  for (std::size_t i = 0; i < count; ++i) {
    if (nodes[i] != nullptr && !is_simple_expression(nodes[i]) && uses[i] != 1) return false;
  }
  return true;
}

void expand_form(std::string_view form, const std::vector<FormPiece>& pieces, std::size_t first_argument,
                 std::string& out) {
  scan_form(
      form, pieces.size(), first_argument,
      [&](std::size_t i) {
        // A reference past the last piece writes nothing.
        if (i < pieces.size()) out += pieces[i].text;
      },
      [&](std::string_view text) { out += text; });
}

}  // namespace tavro::codegen::shared
