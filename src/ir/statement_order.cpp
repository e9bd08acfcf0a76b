// The order in which the generated text gives the top-level statements.
//
// The language lets a program call a function, create an instance of a class or derive from a
// class before the declaration of that function or class, while Python binds a `def` or `class`
// only when the module reaches it, and JavaScript's classes cannot be used before their
// declaration either. A program that refers to a top-level function or class before
// its declaration is therefore written with its function and class declarations first (in their
// own order, each base class before the classes derived from it), followed by its other
// statements in their order. Moving a declaration earlier changes nothing else: defining a
// function or class evaluates none of the program's expressions (field initial values run when
// an instance is made), and a top-level variable that shares a function's or class's name gets a
// name of its own in the generated text.
// Every other program keeps its statements exactly in source order.
#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "frontend/ast/walk.hpp"
#include "ir/ir.hpp"

namespace tavro::ir {
namespace {

const ast::Text* declared_name(const ast::Node* node) {
  if (node == nullptr) return nullptr;
  if (const auto* function = node->as<ast::FuncDecl>()) return &function->name;
  if (const auto* cls = node->as<ast::ClassDecl>()) return &cls->name;
  return nullptr;
}

// Where the top-level functions and classes are declared, looked up by name for every name the
// program writes. The parser keeps one copy of each distinct text, so most names are found again
// by the address of their text in a small cache, without hashing them; a miss (the first
// occurrence, or a text that another file or a copy of the tree holds) searches the table.
class DeclaredAt {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  explicit DeclaredAt(std::span<ast::Node* const> statements) {
    for (std::size_t i = 0; i < statements.size(); ++i) {
      if (const ast::Text* name = declared_name(statements[i])) table_.emplace(*name, i);
    }
  }
  bool empty() const { return table_.empty(); }

  // The position of the declaration of `name`, or kNone.
  std::size_t find(std::string_view name) {
    const auto address = reinterpret_cast<std::uintptr_t>(name.data());
    Cached& cached = cache_[(address * 0x9E3779B97F4A7C15u) >> (64 - kCacheBits)];
    if (cached.data == name.data() && cached.size == name.size()) return cached.position;
    const auto found = table_.find(name);
    cached = Cached{name.data(), name.size(), found == table_.end() ? kNone : found->second};
    return cached.position;
  }

 private:
  static constexpr int kCacheBits = 10;
  struct Cached {
    const char* data = nullptr;
    std::size_t size = 0;
    std::size_t position = kNone;
  };
  std::unordered_map<std::string_view, std::size_t> table_;
  std::vector<Cached> cache_ = std::vector<Cached>(std::size_t{1} << kCacheBits);
};

// The nodes still to visit in a walk: a stack whose pushes stay small enough to be inlined into
// the walk (growing is the rare, separate path).
class NodeStack {
 public:
  bool empty() const { return size_ == 0; }
  ast::Node* pop() { return nodes_[--size_]; }
  void push(ast::Node* node) {
    if (size_ == nodes_.size()) grow();
    nodes_[size_++] = node;
  }
  // Pushes the nodes that `node` holds directly (those of every field, absent ones left out).
  void push_children(ast::Node* node) {
    ast::for_each_child(node, [this](ast::Node* child) { push(child); });
  }

 private:
  [[gnu::noinline]] void grow() { nodes_.resize(nodes_.size() * 2); }
  std::vector<ast::Node*> nodes_ = std::vector<ast::Node*>(256);
  std::size_t size_ = 0;
};

// True when some top-level function or class is named (called, created, derived from, or merely
// written) in a statement that comes before its declaration.
bool has_forward_reference(std::span<ast::Node* const> statements) {
  DeclaredAt declared_at(statements);
  if (declared_at.empty()) return false;
  const auto refers_forward = [&](std::string_view name, std::size_t position) {
    const std::size_t found = declared_at.find(name);
    return found != DeclaredAt::kNone && found > position;
  };
  // The order of the visits within a statement does not matter, so the walk is a plain stack;
  // a name is checked as it is met. Every child is pushed as it is (a push costs less than a
  // test), and the kinds that hold neither names nor children end there when popped.
  NodeStack stack;
  for (std::size_t i = 0; i < statements.size(); ++i) {
    if (statements[i] != nullptr) stack.push(statements[i]);
    while (!stack.empty()) {
      ast::Node* node = stack.pop();
      switch (node->kind) {
        case ast::NodeKind::Var:
          if (refers_forward(static_cast<const ast::Var*>(node)->name, i)) return true;
          continue;
        case ast::NodeKind::Literal:
        case ast::NodeKind::ThisRef:
        case ast::NodeKind::TypeRef:
        case ast::NodeKind::ListTypeRef:
        case ast::NodeKind::DictTypeRef:
        case ast::NodeKind::BreakStmt:
        case ast::NodeKind::ContinueStmt:
          continue;
        case ast::NodeKind::ClassDecl:
          if (const auto* cls = static_cast<const ast::ClassDecl*>(node); cls->base_class) {
            if (refers_forward(*cls->base_class, i)) return true;
          }
          break;
        default:
          break;
      }
      stack.push_children(node);
    }
  }
  return false;
}

// The declarations first (in their own order, each base class before the classes derived from
// it), then the other statements in their order.
std::vector<ast::Node*> declarations_first(std::span<ast::Node* const> statements) {
  std::unordered_map<std::string_view, ast::ClassDecl*> classes;
  for (ast::Node* node : statements) {
    if (auto* cls = node == nullptr ? nullptr : node->as<ast::ClassDecl>()) classes.emplace(cls->name, cls);
  }
  std::vector<ast::Node*> ordered;
  ordered.reserve(statements.size());
  std::unordered_set<const ast::Node*> placed;
  for (ast::Node* node : statements) {
    if (declared_name(node) == nullptr || placed.contains(node)) continue;
    // The base chain first, most distant base first; a cycle (which the analyzer rejects) or an
    // unknown base ends the chain.
    std::vector<ast::Node*> chain{node};
    std::unordered_set<const ast::Node*> on_chain{node};
    for (auto* cls = node->as<ast::ClassDecl>(); cls != nullptr && cls->base_class;) {
      const auto found = classes.find(*cls->base_class);
      if (found == classes.end() || placed.contains(found->second) ||
          !on_chain.insert(found->second).second) {
        break;
      }
      chain.push_back(found->second);
      cls = found->second;
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      placed.insert(*it);
      ordered.push_back(*it);
    }
  }
  for (ast::Node* node : statements) {
    if (declared_name(node) == nullptr) ordered.push_back(node);
  }
  return ordered;
}

// True when declarations_first would keep the statements as they are: every declaration comes
// before every other statement, and every class comes after the class it derives from (or is that
// class itself), so that each base chain is placed already when its class is reached.
bool declarations_come_first(std::span<ast::Node* const> statements) {
  std::unordered_map<std::string_view, std::size_t> class_at;
  bool other_seen = false;
  for (std::size_t i = 0; i < statements.size(); ++i) {
    if (declared_name(statements[i]) == nullptr) {
      other_seen = true;
    } else if (other_seen) {
      return false;
    } else if (const auto* cls = statements[i]->as<ast::ClassDecl>()) {
      class_at.emplace(cls->name, i);
    }
  }
  for (std::size_t i = 0; i < statements.size(); ++i) {
    const auto* cls = statements[i] == nullptr ? nullptr : statements[i]->as<ast::ClassDecl>();
    if (cls == nullptr || !cls->base_class) continue;
    const auto found = class_at.find(*cls->base_class);
    if (found != class_at.end() && found->second > i) return false;
  }
  return true;
}

}  // namespace

std::vector<ast::Node*> statement_order(std::span<ast::Node* const> statements) {
  // Looking for a forward reference walks the whole tree; it only decides between the two orders,
  // so when they agree (a program whose declarations come first, each base before its derived
  // classes, as most do) the walk is left out.
  if (declarations_come_first(statements) || !has_forward_reference(statements)) {
    return std::vector<ast::Node*>(statements.begin(), statements.end());
  }
  return declarations_first(statements);
}

}  // namespace tavro::ir
