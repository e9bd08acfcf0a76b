// Expressions: every binary, unary and ternary form in parentheses, so grouping follows the tree
// and never JavaScript's precedence. Texts are appended to one buffer, so a long operator chain
// (such as the concatenations of an interpolated string) is written in time linear in its length.
#include "codegen/javascript/generator.hpp"
#include "codegen/shared/chains.hpp"
#include "codegen/shared/resolution.hpp"

namespace tavro::codegen::javascript {

using namespace tavro::ast;

bool Generator::is_int(const Node* node) const {
  const semantics::TypeInfo* type = facts_ != nullptr ? facts_->type_of(node) : nullptr;
  return shared::is_type_named(type, "int");
}

bool Generator::is_collection(const Node* node) const {
  const semantics::TypeInfo* type = facts_ != nullptr ? facts_->type_of(node) : nullptr;
  return shared::is_type_named(type, "list") || shared::is_type_named(type, "dict");
}

bool Generator::adds_loosely(const BinOp& op) const {
  // `+` with an operand of type any whose sum is not known to be text: a helper adds numbers and
  // joins text as `+` does, and also gives what Python's `+` gives for lists (their
  // concatenation) and for other values (a TypeError), where JavaScript's would make text.
  if (op.op != "+" || facts_ == nullptr) return false;
  const semantics::TypeInfo* type = facts_->type_of(&op);
  if (type == nullptr || shared::is_type_named(type, "string")) return false;
  return shared::is_type_named(facts_->type_of(op.left), "any") ||
         shared::is_type_named(facts_->type_of(op.right), "any");
}

bool Generator::assigns_loosely(const CompoundAssign& assign) const {
  if (assign.op != "+" || facts_ == nullptr || !shared::is_simple_expression(assign.target)) return false;
  const semantics::TypeInfo* target = facts_->type_of(assign.target);
  if (target == nullptr || shared::is_type_named(target, "string")) return false;
  return shared::is_type_named(target, "any") || shared::is_type_named(facts_->type_of(assign.value), "any");
}

bool Generator::is_nonzero_literal(const Node* node) {
  const auto* literal = node != nullptr ? node->as<Literal>() : nullptr;
  const ast::LiteralValue value = literal != nullptr ? literal->value() : ast::LiteralValue();
  const auto* integer = std::get_if<BigInteger>(&value);
  return integer != nullptr && integer->digits != "0";
}

void Generator::binary_chain(std::string& out, const BinOp& top) {
  shared::LeftSpine spine(top, spine_room_);
  const auto append_operator = [&](const BinOp& op) {
    // "==" and "!=" stay JavaScript's loose comparisons, and "??" is JavaScript's own.
    if (op.op == "and") {
      out += " && ";
    } else if (op.op == "or") {
      out += " || ";
    } else {
      shared::append_spaced(out, op.op);
    }
  };
  // A product or remainder of whole numbers can be a negative zero in JavaScript (0 * -3,
  // -4 % 2), never in Python; adding 0 makes it a plain zero. A factor that is a literal other
  // than 0 (or a dividend that is a literal) cannot give one.
  const auto plain_zero = [&](const BinOp& op) {
    return is_int(&op) && ((op.op == "*" && !is_nonzero_literal(op.left) && !is_nonzero_literal(op.right)) ||
                           (op.op == "%" && op.left != nullptr && !op.left->is<Literal>()));
  };
  // A long run of one operator is written flat (see codegen/shared/chains.hpp); every operator
  // of JavaScript's groups to the left.
  // Comparisons are not: V8 reads a long flat run of them recursively.
  const auto flattens = [&](std::size_t first, std::size_t run) {
    const int level = shared::precedence_level(spine[first]->op);
    for (std::size_t i = first; i < first + run; ++i) {
      if (adds_loosely(*spine[i])) return false;
    }
    return level != 5 && level != 6;
  };
  const auto below = [&](std::size_t count) {
    expression(out, count < spine.size() ? spine[count] : spine.back()->left);
  };
  // Lists and dictionaries are equal when their items are, as in Python: `==` and `!=` where the
  // analyzer knows an operand to be one is a call of the equality helper, whose two arguments
  // run in order as the operands would.
  const auto by_value = [&](const BinOp& op) {
    return (op.op == "==" || op.op == "!=") && (is_collection(op.left) || is_collection(op.right));
  };
  const auto open = [&](const BinOp& op) {
    if (by_value(op)) {
      needs_.insert("equal");
      out += op.op == "!=" ? "(!__tavro_equal(" : "__tavro_equal(";
    } else if (adds_loosely(op)) {
      needs_.insert("plus");
      out += "__tavro_plus(";
    } else {
      out += plain_zero(op) ? "((" : "(";
    }
  };
  const auto close = [&](const BinOp& op) {
    if (by_value(op)) {
      out += op.op == "!=" ? "))" : ")";
    } else if (adds_loosely(op)) {
      out += ')';
    } else {
      out += plain_zero(op) ? ") + 0)" : ")";
    }
  };
  const std::size_t long_run = shared::next_long_run(spine, 0, flattens);
  if (long_run == 0) {
    const std::size_t run = shared::run_length(spine, 0);
    // A negative zero in the middle of a run of products only decides the sign of a zero result,
    // so one "+ 0" for the whole run suffices.
    bool zero = false;
    for (std::size_t i = 0; i < run; ++i) zero = zero || plain_zero(*spine[i]);
    out += zero ? "((" : "(";
    below(run);
    for (std::size_t n = run; n-- > 0;) {
      append_operator(*spine[n]);
      expression(out, spine[n]->right);
    }
    out += zero ? ") + 0)" : ")";
    return;
  }
  // The operators above the first long run are written nested: the openings outermost first,
  // then their leftmost operand, then each operator with its right operand, innermost first.
  for (std::size_t i = 0; i < long_run; ++i) open(*spine[i]);
  below(long_run);
  for (std::size_t n = long_run; n-- > 0;) {
    if (by_value(*spine[n]) || adds_loosely(*spine[n])) {
      out += ", ";
    } else {
      append_operator(*spine[n]);
    }
    expression(out, spine[n]->right);
    close(*spine[n]);
  }
}

void Generator::expression(std::string& out, const Node* node) {
  if (!node) return;
  switch (node->kind) {
    case NodeKind::Literal: {
      const ast::LiteralValue value = node->as<Literal>()->value();
      if (const double* number = std::get_if<double>(&value)) {
        float_texts_.append(out, *number);
      } else {
        append_literal(out, value);
      }
      return;
    }
    case NodeKind::Var: {
      const auto& var = *node->as<Var>();
      // A marked name is a field of the current object, not a variable.
      if (var._implicit_this) {
        out += "this.";
        append_name(out, var.name);
      } else if (names_callable(node)) {
        append_name(out, var.name);
      } else {
        append_variable(out, var.name);
      }
      return;
    }
    case NodeKind::ThisRef:
      out += "this";
      return;
    case NodeKind::MemberAccess: {
      const auto& access = *node->as<MemberAccess>();
      expression(out, access.obj);
      out += '.';
      if (names_method(node)) {
        append_method_text(out, access.member);
      } else {
        append_name(out, access.member);
      }
      return;
    }
    case NodeKind::IndexAccess: {
      const auto& access = *node->as<IndexAccess>();
      expression(out, access.obj);
      out += '[';
      expression(out, access.index);
      out += ']';
      return;
    }
    case NodeKind::BinOp:
      binary_chain(out, *node->as<BinOp>());
      return;
    case NodeKind::UnaryOp: {
      const auto& op = *node->as<UnaryOp>();
      if (op.op == "-" && is_int(node) && !is_nonzero_literal(op.operand)) {
        // JavaScript's numbers have a negative zero, which Python's whole numbers have not (and
        // which console.log shows as -0): subtracting from 0 never gives it.
        out += "(0 - ";
        expression(out, op.operand);
        out += ')';
        return;
      }
      if (op.op == "not") {
        out += "(!";
      } else {
        out += '(';
        out += op.op;
      }
      expression(out, op.operand);
      out += ')';
      return;
    }
    case NodeKind::TernaryExpr: {
      const auto& ternary = *node->as<TernaryExpr>();
      out += '(';
      expression(out, ternary.condition);
      out += " ? ";
      expression(out, ternary.then_value);
      out += " : ";
      expression(out, ternary.else_value);
      out += ')';
      return;
    }
    case NodeKind::ListLiteral: {
      out += '[';
      bool first = true;
      for (const Node* item : node->as<ListLiteral>()->items) {
        if (!first) out += ", ";
        first = false;
        expression(out, item);
      }
      out += ']';
      return;
    }
    case NodeKind::DictLiteral: {
      // Computed property names: the key is an expression, and "__proto__" as a computed key is an
      // ordinary own property.
      out += '{';
      bool first = true;
      for (const DictEntry* entry : node->as<DictLiteral>()->entries) {
        if (!first) out += ", ";
        first = false;
        out += '[';
        expression(out, entry->key);
        out += "]: ";
        expression(out, entry->value);
      }
      out += '}';
      return;
    }
    case NodeKind::FuncCall:
      call(out, *node->as<FuncCall>());
      return;
    case NodeKind::TypeRef:
    case NodeKind::ListTypeRef:
    case NodeKind::DictTypeRef:
    case NodeKind::Program:
    case NodeKind::ImportStmt:
    case NodeKind::VarDecl:
    case NodeKind::Assign:
    case NodeKind::CompoundAssign:
    case NodeKind::ExprStmt:
    case NodeKind::FuncDecl:
    case NodeKind::ClassDecl:
    case NodeKind::FieldDecl:
    case NodeKind::ConstructorDecl:
    case NodeKind::MethodDecl:
    case NodeKind::IfStmt:
    case NodeKind::TryCatchStmt:
    case NodeKind::SwitchCase:
    case NodeKind::SwitchStmt:
    case NodeKind::WhileStmt:
    case NodeKind::DoWhileStmt:
    case NodeKind::ForInStmt:
    case NodeKind::ForStmt:
    case NodeKind::BreakStmt:
    case NodeKind::ContinueStmt:
    case NodeKind::ReturnStmt:
    case NodeKind::Print:
    case NodeKind::DictEntry:
      break;
  }
  unsupported(*node);
}

}  // namespace tavro::codegen::javascript
