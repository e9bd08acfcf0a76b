// Expression forms. Every binary, unary and ternary form is parenthesised, so grouping follows
// the tree and never Python's precedence.
#include <algorithm>

#include "codegen/python/generator.hpp"
#include "codegen/python/names.hpp"
#include "codegen/shared/chains.hpp"
#include "codegen/shared/resolution.hpp"

namespace tavro::codegen::python {

bool Generator::is_string(const ast::Node* node) const {
  const semantics::TypeInfo* type = facts_ != nullptr ? facts_->type_of(node) : nullptr;
  return shared::is_type_named(type, "string");
}

bool Generator::adds_loosely(const ast::BinOp& op) const {
  // `+` with an operand of type any whose sum is not known to be text: the value may be a
  // string at run time, which the other operand then joins as text, as it would with a string
  // operand the analyzer can see (JavaScript's `+` does so by itself).
  if (op.op != "+" || facts_ == nullptr || is_string(&op)) return false;
  return shared::is_type_named(facts_->type_of(op.left), "any") ||
         shared::is_type_named(facts_->type_of(op.right), "any");
}

bool Generator::assigns_loosely(const ast::CompoundAssign& assign) const {
  if (assign.op != "+" || facts_ == nullptr || !shared::is_simple_expression(assign.target)) return false;
  const semantics::TypeInfo* target = facts_->type_of(assign.target);
  if (target == nullptr || shared::is_type_named(target, "string")) return false;
  return shared::is_type_named(target, "any") || shared::is_type_named(facts_->type_of(assign.value), "any");
}

void Generator::operand(const ast::Node* node, bool as_text, std::string& out) {
  if (!as_text || is_string(node) || facts_ == nullptr || facts_->type_of(node) == nullptr) {
    expression(node, out);
    return;
  }
  out += "str(";
  expression(node, out);
  out += ')';
}

namespace {

// The longest flat run of one operator that Python's compiler takes without running out of
// recursion depth, with room to spare (it fails at about 2,900).
constexpr std::size_t kLongFlatChain = 1000;

}  // namespace

void Generator::binary_chain(const ast::BinOp& top, std::string& out) {
  const shared::LeftSpine spine(top, spine_room_);
  // Long runs of these operators are written flat (see codegen/shared/chains.hpp): they group to
  // the left in Python too, while comparisons would chain, and "??" has no operator.
  const auto all_plus = [&](std::size_t first, std::size_t run) {
    for (std::size_t i = first; i < first + run; ++i) {
      if (spine[i]->op != "+") return false;
    }
    return true;
  };
  const auto has_text = [&](std::size_t first, std::size_t run) {
    for (std::size_t i = first; i < first + run; ++i) {
      if (is_string(spine[i])) return true;
    }
    return false;
  };
  // A run of + and - that joins strings does so in its upper + operators only (once the running
  // value is a string, only + may follow): those are written as a sum and the rest below them
  // as arithmetic (see the first run below). A run with the loose `+` of an operand of type any
  // (see adds_loosely) is written nested.
  const auto flattens = [&](std::size_t first, std::size_t run) {
    const int level = shared::precedence_level(spine[first]->op);
    if (level == 1) {
      for (std::size_t i = first; i < first + run; ++i) {
        if (adds_loosely(*spine[i])) return false;
      }
    }
    return level >= 1 && level <= 4;
  };
  std::size_t count = shared::next_long_run(spine, 0, flattens);
  if (count == 0) {
    const std::size_t run = shared::run_length(spine, 0);
    bool loosely = false;
    for (std::size_t i = 0; i < run && !loosely; ++i) loosely = adds_loosely(*spine[i]);
    if (loosely) {
      // A long sum with an operand of type any: each step is the loose `+` (see adds_loosely).
      state_.needs.insert("fold");
      state_.needs.insert("plus");
      out += "_tavro_fold(_tavro_plus, ";
      below(spine, run, out);
      for (std::size_t n = run; n-- > 0;) {
        out += ", ";
        expression(spine[n]->right, out);
      }
      out += ')';
      return;
    }
    if (all_plus(0, run)) {
      long_sum(spine, run, out);
      return;
    }
    std::size_t joins = 0;  // the + operators at the top of the run
    while (joins < run && spine[joins]->op == "+") ++joins;
    if (shared::precedence_level(spine[0]->op) == 1 && has_text(0, joins)) {
      if (joins > shared::kLongChain) {
        long_sum(spine, joins, out);
        return;
      }
      count = joins;
    } else {
      flat_run(spine, run, out);
      return;
    }
  }
  // The operators above the first long run are written nested: the openings outermost first,
  // then their leftmost operand, then each operator with its right operand, innermost first.
  const auto converts_left = [&](std::size_t i) {
    const ast::Node* left = i + 1 < spine.size() ? spine[i + 1] : spine.back()->left;
    return spine[i]->op == "+" && is_string(spine[i]) && !is_string(left) && facts_ != nullptr &&
           facts_->type_of(left) != nullptr;
  };
  for (std::size_t i = 0; i < count; ++i) {
    if (adds_loosely(*spine[i])) {
      state_.needs.insert("plus");
      out += "_tavro_plus(";
    } else if (spine[i]->op == "??") {
      // The left operand is evaluated once, bound to __tavro_nc and read at once, so nested
      // forms sharing the name still see their own value.
      out += "(__tavro_nc if (__tavro_nc := (";
    } else {
      out += '(';
      // Joining a string and a value of another type converts the value to text, as the
      // language (and JavaScript) does; Python's `+` would raise instead.
      if (converts_left(i)) out += "str(";
    }
  }
  below(spine, count, out);
  for (std::size_t n = count; n-- > 0;) {
    const ast::BinOp& e = *spine[n];
    if (e.op == "??") {
      out += ")) is not None else (";
      expression(e.right, out);
      out += "))";
      continue;
    }
    if (adds_loosely(e)) {
      out += ", ";
      expression(e.right, out);
      out += ')';
      continue;
    }
    if (converts_left(n)) out += ')';
    shared::append_spaced(out, e.op);
    operand(e.right, e.op == "+" && is_string(&e), out);
    out += ')';
  }
}

void Generator::flat_run(const shared::LeftSpine& spine, std::size_t run, std::string& out) {
  const std::string_view op = spine[0]->op;
  bool one_operator = true;
  for (std::size_t i = 0; i < run && one_operator; ++i) one_operator = spine[i]->op == op;
  if (run > kLongFlatChain && one_operator && op != "and" && op != "or") {
    // Python's compiler recurses on a flat chain too; a very long one is folded by a helper,
    // which applies the operator to its operands in order ("and" and "or" are flat in Python).
    state_.needs.insert("fold");
    out += "_tavro_fold(lambda a, b: a ";
    out += op;
    out += " b, ";
    below(spine, run, out);
    for (std::size_t n = run; n-- > 0;) {
      out += ", ";
      expression(spine[n]->right, out);
    }
    out += ')';
    return;
  }
  if (run > kLongFlatChain && !one_operator) {
    // A very long run that mixes operators is written in pieces of kLongFlatChain operators, in
    // order: each piece's value is bound to __tavro_run, which the next piece starts from, and the
    // last one is the value of the whole (an operand holding such a run of its own reads
    // __tavro_run before it binds it again).
    out += "(__tavro_run := (";
    below(spine, run, out);
    std::size_t in_piece = 0;
    for (std::size_t n = run; n-- > 0;) {
      if (in_piece == kLongFlatChain) {
        out += "), __tavro_run := (__tavro_run";
        in_piece = 0;
      }
      shared::append_spaced(out, spine[n]->op);
      expression(spine[n]->right, out);
      ++in_piece;
    }
    out += "))[-1]";
    return;
  }
  out += '(';
  below(spine, run, out);
  for (std::size_t n = run; n-- > 0;) {
    shared::append_spaced(out, spine[n]->op);
    expression(spine[n]->right, out);
  }
  out += ')';
}

void Generator::below(const shared::LeftSpine& spine, std::size_t count, std::string& out) {
  // The left operand of spine[count - 1]: the rest of the chain, or its leftmost operand.
  expression(count < spine.size() ? spine[count] : spine.back()->left, out);
}

void Generator::long_sum(const shared::LeftSpine& spine, std::size_t run, std::string& out) {
  // "_tavro_add(a, b, c, ...)" for spine[0..run). Once the running sum is a string, every later
  // operand is joined as text; the numbers added before that point are summed first and
  // converted once.
  state_.needs.insert("add");
  const ast::Node* first = run < spine.size() ? spine[run] : spine.back()->left;
  std::size_t first_text = run;  // the innermost string-typed operation of the run, if any
  for (std::size_t n = run; n-- > 0;) {
    if (is_string(spine[n])) {
      first_text = n;
      break;
    }
  }
  out += "_tavro_add(";
  if (first_text == run) {
    expression(first, out);
    for (std::size_t n = run; n-- > 0;) {
      out += ", ";
      expression(spine[n]->right, out);
    }
    out += ')';
    return;
  }
  if (first_text + 1 == run) {
    operand(first, true, out);
  } else {
    out += "str(_tavro_add(";
    expression(first, out);
    for (std::size_t n = run - 1; n > first_text; --n) {
      out += ", ";
      expression(spine[n]->right, out);
    }
    out += "))";
  }
  for (std::size_t n = first_text + 1; n-- > 0;) {
    out += ", ";
    operand(spine[n]->right, true, out);
  }
  out += ')';
}

std::string Generator::expression(const ast::Node* node) {
  std::string text;
  expression(node, text);
  return text;
}

void Generator::expression(const ast::Node* node, std::string& out) {
  if (node == nullptr) return;
  switch (node->kind) {
    case ast::NodeKind::Literal: {
      const ast::LiteralValue value = node->as<ast::Literal>()->value();
      if (const double* number = std::get_if<double>(&value)) {
        state_.float_texts.append(out, *number);
      } else {
        literal_text(value, out);
      }
      return;
    }
    case ast::NodeKind::Var: {
      const auto& e = *node->as<ast::Var>();
      if (e._implicit_this) {
        out += "self.";
        append_py_name(out, e.name, state_);
      } else if (names_callable(node)) {
        reference(e.name);
        append_py_name(out, e.name, state_);
      } else {
        append_variable(out, e.name);
      }
      return;
    }
    case ast::NodeKind::ThisRef:
      out += "self";
      return;
    case ast::NodeKind::MemberAccess: {
      const auto& e = *node->as<ast::MemberAccess>();
      expression(e.obj, out);
      out += '.';
      if (names_method(node)) {
        append_method_text(out, e.member, state_);
      } else {
        append_py_name(out, e.member, state_);
      }
      return;
    }
    case ast::NodeKind::IndexAccess: {
      const auto& e = *node->as<ast::IndexAccess>();
      expression(e.obj, out);
      out += '[';
      expression(e.index, out);
      out += ']';
      return;
    }
    case ast::NodeKind::BinOp:
      binary_chain(*node->as<ast::BinOp>(), out);
      return;
    case ast::NodeKind::UnaryOp: {
      const auto& e = *node->as<ast::UnaryOp>();
      out += e.op == "not" ? "(not " : "(-";
      expression(e.operand, out);
      out += ')';
      return;
    }
    case ast::NodeKind::TernaryExpr: {
      const auto& e = *node->as<ast::TernaryExpr>();
      out += '(';
      expression(e.then_value, out);
      out += " if ";
      expression(e.condition, out);
      out += " else ";
      expression(e.else_value, out);
      out += ')';
      return;
    }
    case ast::NodeKind::ListLiteral: {
      const auto& e = *node->as<ast::ListLiteral>();
      out += '[';
      for (std::size_t i = 0; i < e.items.size(); ++i) {
        if (i > 0) out += ", ";
        expression(e.items[i], out);
      }
      out += ']';
      return;
    }
    case ast::NodeKind::DictLiteral: {
      const auto& e = *node->as<ast::DictLiteral>();
      out += '{';
      for (std::size_t i = 0; i < e.entries.size(); ++i) {
        if (i > 0) out += ", ";
        expression(e.entries[i]->key, out);
        out += ": ";
        expression(e.entries[i]->value, out);
      }
      out += '}';
      return;
    }
    case ast::NodeKind::FuncCall:
      call(*node->as<ast::FuncCall>(), out);
      return;
    case ast::NodeKind::TypeRef:
    case ast::NodeKind::ListTypeRef:
    case ast::NodeKind::DictTypeRef:
    case ast::NodeKind::Program:
    case ast::NodeKind::ImportStmt:
    case ast::NodeKind::VarDecl:
    case ast::NodeKind::Assign:
    case ast::NodeKind::CompoundAssign:
    case ast::NodeKind::ExprStmt:
    case ast::NodeKind::FuncDecl:
    case ast::NodeKind::ClassDecl:
    case ast::NodeKind::FieldDecl:
    case ast::NodeKind::ConstructorDecl:
    case ast::NodeKind::MethodDecl:
    case ast::NodeKind::IfStmt:
    case ast::NodeKind::TryCatchStmt:
    case ast::NodeKind::SwitchCase:
    case ast::NodeKind::SwitchStmt:
    case ast::NodeKind::WhileStmt:
    case ast::NodeKind::DoWhileStmt:
    case ast::NodeKind::ForInStmt:
    case ast::NodeKind::ForStmt:
    case ast::NodeKind::BreakStmt:
    case ast::NodeKind::ContinueStmt:
    case ast::NodeKind::ReturnStmt:
    case ast::NodeKind::Print:
    case ast::NodeKind::DictEntry:
      unsupported(*node);
  }
  unsupported(*node);
}

}  // namespace tavro::codegen::python
