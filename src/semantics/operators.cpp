// Unary and binary operators.
#include "semantics/analyzer_impl.hpp"

namespace tavro::semantics {

namespace {

// ANY passes every numeric and boolean check here, so operands of unknown type are never rejected
// by these operators.
bool is_number_or_any(Type type) { return type == INT || type == FLOAT || type == ANY; }
bool is_bool_or_any(Type type) { return type == BOOL || type == ANY; }

}  // namespace

Type Analyzer::_unary_type(ast::UnaryOp& expr, Scope& scope, CurrentClass current_class) {
  Type operand = expr_type(expr.operand, scope, current_class);
  if (expr.op == "not") {
    if (!is_bool_or_any(operand)) error("Operator 'not' requires bool, not " + operand->display(), &expr);
    return BOOL;
  }
  if (expr.op == "-") {
    if (!is_number_or_any(operand)) error("Operator '-' requires int/float, not " + operand->display(), &expr);
    // Negation keeps the operand's type: an int stays int, a float stays float, any stays any.
    return operand;
  }
  error("Unsupported expression: " + std::string(expr.class_name()), &expr);
}

Type Analyzer::infer_binop(std::string_view op, Type left, Type right,
                               const ast::Node* node) const {
  if (op == "+" || op == "-" || op == "*" || op == "/" || op == "%") {
    // "+" with a string on either side concatenates, whatever the other side is.
    if (op == "+" && (left == STRING || right == STRING)) return STRING;
    if (is_number_or_any(left) && is_number_or_any(right)) {
      // Float outranks any, and any outranks int. For example, int + float gives float, float -
      // any gives float, and int * any gives any.
      if (left == FLOAT || right == FLOAT) return FLOAT;
      if (left == ANY || right == ANY) return ANY;
      return INT;  // int / int stays int
    }
    error("Invalid arithmetic operation between " + left->display() + " and " + right->display(), node);
  }
  // Comparisons are typed bool without any check of their operands.
  if (op == "==" || op == "!=" || op == "<" || op == "<=" || op == ">" || op == ">=") return BOOL;
  if (op == "and" || op == "or") {
    if (!is_bool_or_any(left) || !is_bool_or_any(right)) {
      error("Logical operator " + std::string(op) + " requires bool, not " + left->display() + " and " + right->display(),
            node);
    }
    return BOOL;
  }
  if (op == "??") {
    if (left == NULL_TYPE) return right;
    if (left == ANY) return ANY;
    return left;
  }
  // Every operator not handled above, such as an unknown symbol, ends here.
  error("Unsupported operator: " + std::string(op), node);
}

}  // namespace tavro::semantics
