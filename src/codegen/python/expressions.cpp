// Expression forms. Every binary, unary and ternary form is parenthesised, so grouping follows
// the tree and never Python's precedence.
#include "codegen/python/generator.hpp"
#include "codegen/python/names.hpp"

namespace tavro::codegen::python {

bool Generator::is_string(const ast::Node* node) const {
  const semantics::TypeInfo* type = facts_ != nullptr ? facts_->type_of(node) : nullptr;
  return type != nullptr && type->name == "string";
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

std::string Generator::expression(const ast::Node* node) {
  std::string text;
  expression(node, text);
  return text;
}

void Generator::expression(const ast::Node* node, std::string& out) {
  if (node == nullptr) return;
  switch (node->kind) {
    case ast::NodeKind::Literal:
      literal_text(node->as<ast::Literal>()->value, out);
      return;
    case ast::NodeKind::Var: {
      const auto& e = *node->as<ast::Var>();
      if (e._implicit_this) {
        out += "self.";
        out += py_name(e.name);
      } else if (names_callable(node)) {
        out += py_name(e.name);
      } else {
        out += variable_name(e.name);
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
      out += names_method(node) ? method_text(e.member, state_) : py_name(e.member);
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
    case ast::NodeKind::BinOp: {
      const auto& e = *node->as<ast::BinOp>();
      if (e.op == "??") {
        // The left operand is evaluated once, bound to __tavro_nc and read at once, so nested
        // forms sharing the name still see their own value.
        out += "(__tavro_nc if (__tavro_nc := (";
        expression(e.left, out);
        out += ")) is not None else (";
        expression(e.right, out);
        out += "))";
        return;
      }
      // Joining a string and a value of another type converts the value to text, as the
      // language (and JavaScript) does; Python's `+` would raise instead.
      const bool text_join = e.op == "+" && is_string(node);
      out += '(';
      operand(e.left, text_join, out);
      out += ' ';
      out += e.op;
      out += ' ';
      operand(e.right, text_join, out);
      out += ')';
      return;
    }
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
