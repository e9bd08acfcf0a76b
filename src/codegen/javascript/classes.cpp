// Classes: the header, the constructor with its field lines, the methods, and how constructor
// arguments reach a base class.
//
// The analyzer checks the creation of an instance against the nearest constructor in the class's
// chain (its own, or the nearest ancestor's), and the language has no call of a base constructor.
// So:
// - A class with a constructor of its own calls "super();" without arguments.
// - A derived class without a constructor of its own but with fields takes the creation's
//   arguments and passes them on ("super(...__tavro_args);") when the nearest ancestor
//   constructor has parameters to receive them.
// - A constructor with parameters that a derived class's own constructor reaches through
//   "super();" has no arguments to work with: it sets its class's fields and returns before its
//   body ("if (arguments.length === 0) return;"). A direct creation always passes at least one
//   argument to it, since the analyzer checks the count, so only that path is cut short. The
//   instance thus has the fields of every ancestor, at their initial values, as on the Python
//   side.
#include <map>
#include <string_view>
#include <unordered_map>

#include "codegen/javascript/generator.hpp"

namespace tavro::codegen::javascript {

using namespace tavro::ast;

ClassTable build_class_table(std::span<Node* const> statements) {
  ClassTable table;
  for (const Node* stmt : statements) {
    if (const ClassDecl* decl = stmt ? stmt->as<ClassDecl>() : nullptr) {
      // A later declaration of a name replaces an earlier one.
      ClassInfo& info = table[decl->name.str()];
      info.base = decl->base_class;
      info.constructor_params.reset();
      if (decl->constructor) info.constructor_params = decl->constructor->params.size();
    }
  }

  // The classes in the table's order, each found by its name through `position`.
  std::vector<std::pair<const std::string*, ClassInfo*>> classes;
  classes.reserve(table.size());
  std::unordered_map<std::string_view, std::size_t> position;
  position.reserve(table.size());
  for (auto& [name, info] : table) {
    position.emplace(name, classes.size());
    classes.emplace_back(&name, &info);
  }
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  const auto base_of = [&](std::size_t i) {
    const auto& base = classes[i].second->base;
    if (!base) return kNone;
    const auto found = position.find(*base);
    return found == position.end() ? kNone : found->second;
  };

  // The nearest ancestor with a constructor, for every class: each chain is walked once and its
  // answer is written back down the chain, so the work is linear in the number of classes. A cycle
  // (which the analyzer rejects) or an unknown base ends a chain without an answer.
  enum class State { kOpen, kOnPath, kDone };
  std::vector<State> state(classes.size(), State::kOpen);
  std::vector<std::size_t> path;
  for (std::size_t start = 0; start < classes.size(); ++start) {
    path.clear();
    const std::string* answer = nullptr;
    for (std::size_t current = start; state[current] == State::kOpen;) {
      state[current] = State::kOnPath;
      path.push_back(current);
      const std::size_t base = base_of(current);
      if (base == kNone) break;
      const ClassInfo& base_info = *classes[base].second;
      if (base_info.constructor_params) {
        answer = classes[base].first;
        break;
      }
      if (state[base] == State::kDone) {
        answer = base_info.constructor_ancestor ? &*base_info.constructor_ancestor : nullptr;
        break;
      }
      if (state[base] == State::kOnPath) break;
      current = base;
    }
    // Every class on the path (nearest to the answer last) without a constructor passes the
    // answer on to the class below it.
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
      ClassInfo& info = *classes[*it].second;
      if (answer != nullptr) {
        info.constructor_ancestor = *answer;
      } else {
        info.constructor_ancestor.reset();
      }
      state[*it] = State::kDone;
      if (info.constructor_params) answer = classes[*it].first;
    }
  }

  for (auto& [name, info] : table) {
    if (info.constructor_params && info.base && info.constructor_ancestor) {
      ClassInfo& reached = table.find(*info.constructor_ancestor)->second;
      if (reached.constructor_params.value_or(0) > 0) reached.reached_without_arguments = true;
    }
  }
  return table;
}

void Generator::constructor(Emitter& out, const ClassDecl& node, int level) {
  const auto found = classes_.find(node.name);
  const ClassInfo* info = found == classes_.end() ? nullptr : &found->second;
  auto field_lines = [&] {
    for (const FieldDecl* field : node.fields) {
      const Locating here(out, field);
      std::string& line = out.start_line(level + 1);
      line += "this.";
      append_name(line, field->name);
      line += " = ";
      if (field->value) {
        expression(line, field->value);
      } else {
        line += "null";
      }
      line += ';';
    }
  };

  if (node.constructor) {
    std::string& line = out.start_line(level);
    line += "constructor(";
    append_parameter_list(line, node.constructor->params);
    line += ") {";
    ScopeGuard scope(*this);
    for (const Param& param : node.constructor->params) scopes_.declare(param.name);
    if (node.base_class) out.line(level + 1, "super();");
    field_lines();
    if (info && info->reached_without_arguments) out.line(level + 1, "if (arguments.length === 0) return;");
    if (!node.constructor->body.empty()) block(out, node.constructor->body, level + 1, nullptr);
    out.line(level, "}");
    return;
  }
  bool forward = false;
  if (node.base_class && info && info->constructor_ancestor) {
    const auto ancestor = classes_.find(*info->constructor_ancestor);
    forward = ancestor != classes_.end() && ancestor->second.constructor_params.value_or(0) > 0;
  }
  out.line(level, forward ? "constructor(...__tavro_args) {" : "constructor() {");
  if (node.base_class) out.line(level + 1, forward ? "super(...__tavro_args);" : "super();");
  field_lines();
  out.line(level, "}");
}

void Generator::class_decl(Emitter& out, const ClassDecl& node, int level) {
  {
    std::string& line = out.start_line(level);
    line += "class ";
    append_name(line, node.name);
    if (node.base_class) {
      line += " extends ";
      append_name(line, *node.base_class);
    }
    line += " {";
  }
  bool first_member = true;
  auto separate = [&] {
    if (!first_member) out.blank_line();
    first_member = false;
  };
  // A class with neither constructor nor fields keeps JavaScript's default constructor, which
  // passes every argument on to the base class.
  if (node.constructor || !node.fields.empty()) {
    separate();
    constructor(out, node, level + 1);
  }
  for (const MethodDecl* method : node.methods) {
    separate();
    statement(out, method, level + 1, nullptr);
  }
  if (first_member) out.line(level + 1, "");
  out.line(level, "}");
}

}  // namespace tavro::codegen::javascript
