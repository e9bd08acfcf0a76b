#include "frontend/ast_builder.hpp"

#include <algorithm>
#include <iterator>
#include <cstring>
#include <utility>

#include "frontend/literals.hpp"
#include "frontend/parser.hpp"
#include "frontend/parser_internal.hpp"

namespace tavro::frontend::detail {

namespace {

template <class... Values>
int deepest(const Values&... values) {
  return std::max({0, values.depth...});
}

// The depth below a binary operator that continues a chain of operators of its precedence
// level. Its left operand does not count as a level: a chain such as `a + b - c + ...` nests to
// the left as deep as it is long, every later stage follows such a left spine in a loop, and both
// targets read a long run of one level without nesting, so chains of any length are accepted. Its
// right operand does count, and so does a left operand of another level.
int spine_depth(const Value& left, const Value& right) { return std::max({0, left.depth - 1, right.depth}); }

// The spellings of the operators, as the tree holds them, and the level whose runs are read as a
// flat chain (see spine_depth; 0 for operators whose runs count every level).
struct OperatorSpelling {
  const char* text;
  int chain_level;
};
constexpr OperatorSpelling kOperators[] = {
    {"??", 0}, {"+", 1},  {"-", 1},  {"*", 2},   {"/", 2}, {"%", 2},  {"==", 0}, {"!=", 0},
    {">", 0},  {">=", 0}, {"<", 0},  {"<=", 0},  {"and", 3}, {"or", 4}, {"not", 0},
};
static_assert(std::size(kOperators) == ASTBuilder::kOperatorCount);

}  // namespace

Value ASTBuilder::absent() const { return Value{}; }

ast::Text ASTBuilder::operator_text(Operator op) {
  ast::Text& stored = operator_texts_[static_cast<int>(op)];
  if (stored.empty()) stored = text(kOperators[static_cast<int>(op)].text);
  return stored;
}


Value ASTBuilder::node_result(ast::Node* node, int child_depth) {
  Value result{};
  result.node = node;
  result.depth = child_depth + 1;
  if (result.depth > kMaxNestingDepth) too_deep_ = failed_ = true;
  return result;
}

ast::NodeList<ast::Node> ASTBuilder::take_list(const Value& v) {
  if (!v.list_start) return {};
  const ast::NodeList<ast::Node> list = keep_tree_ ? arena_.list(list_items(v)) : ast::NodeList<ast::Node>();
  drop_list(v);
  return list;
}

std::span<ast::Node* const> ASTBuilder::list_items(const Value& v) const {
  if (!v.list_start) return {};
  const auto start = static_cast<std::size_t>(v.list_start - 1);
  return {items_.data() + start, items_.size() - start};
}

void ASTBuilder::drop_list(const Value& v) {
  if (v.list_start) items_.resize(static_cast<std::size_t>(v.list_start - 1));
}

std::vector<ast::Param> ASTBuilder::take_params(const Value& v) {
  if (!v.list_start) return {};
  auto begin = param_items_.begin() + (v.list_start - 1);
  std::vector<ast::Param> list(begin, param_items_.end());
  param_items_.erase(begin, param_items_.end());
  return list;
}

// ------------------------------------------------------------------ intermediate lists

Value ASTBuilder::statement_list() {
  Value list{};
  list.list_start = static_cast<int>(items_.size()) + 1;
  return list;
}

Value ASTBuilder::append_statement(const Value& list, const Value& statement) {
  items_.push_back(statement.node);
  Value result = list;
  result.depth = std::max(list.depth, statement.depth);
  return result;
}

Value ASTBuilder::append_top_level_statement(const Value& list, const Value& statement) {
  else_if_lists_.clear();
  else_ifs_.clear();
  switch_parts_.clear();
  return append_statement(list, statement);
}

// params -> param (COMMA param)*; each parameter is already on the stack of parameters, so the
// list is where its first one stands.
Value ASTBuilder::params(const Value& first) { return first; }

Value ASTBuilder::append_param(const Value& list, const Value& param) {
  Value result = list;
  result.depth = std::max(list.depth, param.depth);
  return result;
}

// args -> expr (COMMA expr)*
Value ASTBuilder::args(const Value& first) { return append_arg(statement_list(), first); }
Value ASTBuilder::append_arg(const Value& list, const Value& arg) { return append_statement(list, arg); }

// dict_entries -> dict_entry (COMMA dict_entry)*
Value ASTBuilder::dict_entries(const Value& first) { return append_statement(statement_list(), first); }
Value ASTBuilder::append_dict_entry(const Value& list, const Value& entry) {
  return append_statement(list, entry);
}

Value ASTBuilder::else_if_list() {
  Value list{};
  list.aux = &else_if_lists_.emplace_back();
  return list;
}

Value ASTBuilder::append_else_if(const Value& list, const Value& part) {
  static_cast<std::vector<ast::ElifPart>*>(list.aux)->push_back(
      std::move(*static_cast<ast::ElifPart*>(part.aux)));
  Value result = list;
  result.depth = std::max(list.depth, part.depth);
  return result;
}

// The cases are collected on the item stack, like statements: a case's own statements are taken
// off it before the case is added.
Value ASTBuilder::switch_parts() {
  Value parts = statement_list();
  parts.aux = &switch_parts_.emplace_back();
  return parts;
}

Value ASTBuilder::append_switch_case(const Value& parts, const Value& switch_case) {
  return append_statement(parts, switch_case);
}

// The last default part of a switch wins.
Value ASTBuilder::append_switch_default(const Value& parts, const Value& statements) {
  static_cast<SwitchParts*>(parts.aux)->default_block = take_list(statements);
  Value result = parts;
  result.depth = std::max(parts.depth, statements.depth);
  return result;
}

// ------------------------------------------------------------------ program, types, statements

// start -> statement*
Value ASTBuilder::start(const Value& statements) {
  auto* program = make<ast::Program>();
  program->statements = take_list(statements);
  return node_result(program, statements.depth);
}

// named_type -> NAME
Value ASTBuilder::named_type(const Value& name) {
  auto* type = make<ast::TypeRef>(name.line, name.column);
  type->name = text(name);
  return node_result(type, 0);
}

// list_type -> LIST '<' type '>'
Value ASTBuilder::list_type(const Value& element) {
  auto* type = make<ast::ListTypeRef>();
  type->element_type = element.node;
  return node_result(type, element.depth);
}

// dict_type -> DICT '<' type ',' type '>'
Value ASTBuilder::dict_type(const Value& key, const Value& value) {
  auto* type = make<ast::DictTypeRef>();
  type->key_type = key.node;
  type->value_type = value.node;
  return node_result(type, deepest(key, value));
}

Value ASTBuilder::declaration(const Value& name, const Value& type, const Value& value, bool is_const) {
  auto* decl = make<ast::VarDecl>(name.line, name.column);
  decl->name = text(name);
  decl->type_ref = type.node;
  decl->value = value.node;
  decl->is_const = is_const;
  return node_result(decl, deepest(type, value));
}

// var_decl -> LET NAME (':' type)? '=' expr ';'
Value ASTBuilder::var_decl(const Value& name, const Value& type, const Value& value) {
  return declaration(name, type, value, false);
}
// const_decl -> CONST NAME (':' type)? '=' expr ';'
Value ASTBuilder::const_decl(const Value& name, const Value& type, const Value& value) {
  return declaration(name, type, value, true);
}
// var_decl_for -> LET NAME (':' type)? '=' expr   (a for-loop's init, without ';')
Value ASTBuilder::var_decl_for(const Value& name, const Value& type, const Value& value) {
  return declaration(name, type, value, false);
}

// import_stmt -> IMPORT STRING ';'   (the path is decoded but never interpolated)
Value ASTBuilder::import_stmt(const Value& path) {
  auto* import = make<ast::ImportStmt>(path.line, path.column);
  import->module_path =
      text(decode_string_literal(std::string_view(path.text, static_cast<std::size_t>(path.length))));
  return node_result(import, 0);
}

// assign_stmt -> target '=' expr ';'
Value ASTBuilder::assign_stmt(const Value& target, const Value& value) {
  auto* assign = make_at<ast::Assign>(target.node);
  assign->target = target.node;
  assign->value = value.node;
  return node_result(assign, deepest(target, value));
}
// assign_inline -> target '=' expr   (in a for-loop header)
Value ASTBuilder::assign_inline(const Value& target, const Value& value) {
  return assign_stmt(target, value);
}

Value ASTBuilder::compound_assign(const Value& target, const Value& op, const Value& value) {
  auto* assign = make_at<ast::CompoundAssign>(target.node);
  assign->target = target.node;
  // "+=" gives "+": the operator is the token without its final "=".
  assign->op = text(std::string_view(op.text, static_cast<std::size_t>(op.length - 1)));
  assign->value = value.node;
  return node_result(assign, deepest(target, value));
}
// compound_assign_stmt -> target COMPOUND_ASSIGN expr ';'
Value ASTBuilder::compound_assign_stmt(const Value& target, const Value& op, const Value& value) {
  return compound_assign(target, op, value);
}
// compound_assign_inline -> target COMPOUND_ASSIGN expr
Value ASTBuilder::compound_assign_inline(const Value& target, const Value& op, const Value& value) {
  return compound_assign(target, op, value);
}

Value ASTBuilder::incdec(const Value& target, const Value& op) {
  auto* assign = make_at<ast::CompoundAssign>(target.node);
  assign->target = target.node;
  assign->op = text(std::string_view(op.text, static_cast<std::size_t>(op.length)) == "++" ? "+" : "-");
  auto* one = make_at<ast::Literal>(target.node);
  one->set_value(ast::BigInteger{text("1")});
  assign->value = one;
  return node_result(assign, std::max(target.depth, 1));
}
// incdec_stmt -> target INC_DEC ';'
Value ASTBuilder::incdec_stmt(const Value& target, const Value& op) { return incdec(target, op); }
// incdec_inline -> target INC_DEC
Value ASTBuilder::incdec_inline(const Value& target, const Value& op) { return incdec(target, op); }

// expr_stmt -> expr ';'
Value ASTBuilder::expr_stmt(const Value& expr) {
  auto* stmt = make_at<ast::ExprStmt>(expr.node);
  stmt->expr = expr.node;
  return node_result(stmt, expr.depth);
}

// print_stmt -> PRINT '(' expr ')' ';'
Value ASTBuilder::print_stmt(const Value& expr) {
  auto* print = make_at<ast::Print>(expr.node);
  print->expr = expr.node;
  return node_result(print, expr.depth);
}

// return_stmt -> RETURN expr? ';'
Value ASTBuilder::return_stmt(const Value& value) {
  auto* ret = make_at<ast::ReturnStmt>(value.node);
  ret->value = value.node;
  return node_result(ret, value.depth);
}

// break_stmt -> BREAK ';'
Value ASTBuilder::break_stmt() { return node_result(make<ast::BreakStmt>(), 0); }
// continue_stmt -> CONTINUE ';'
Value ASTBuilder::continue_stmt() { return node_result(make<ast::ContinueStmt>(), 0); }

// ------------------------------------------------------------------ functions and classes

Value ASTBuilder::function(ast::Node* node, std::vector<ast::Param>& params, ast::Node*& return_type,
                           ast::NodeList<ast::Node>& body, const Value& name, const Value& params_value,
                           const Value& return_type_value, const Value& body_value) {
  node->line = name.line;
  node->column = name.column;
  params = take_params(params_value);
  return_type = return_type_value.node;
  body = take_list(body_value);
  return node_result(node, deepest(params_value, return_type_value, body_value));
}

// func_decl -> FUNC NAME '(' params? ')' (':' type)? block
Value ASTBuilder::func_decl(const Value& name, const Value& params, const Value& return_type,
                            const Value& body) {
  auto* func = make<ast::FuncDecl>();
  func->name = text(name);
  return function(func, func->params, func->return_type, func->body, name, params, return_type, body);
}

// method_decl -> FUNC NAME '(' params? ')' (':' type)? block   (inside a class)
Value ASTBuilder::method_decl(const Value& name, const Value& params, const Value& return_type,
                              const Value& body) {
  auto* method = make<ast::MethodDecl>();
  method->name = text(name);
  return function(method, method->params, method->return_type, method->body, name, params, return_type, body);
}

// param -> NAME ':' type
Value ASTBuilder::param(const Value& name, const Value& type) {
  Value pair{};
  pair.list_start = static_cast<int>(param_items_.size()) + 1;
  param_items_.push_back(ast::Param{text(name), type.node});
  pair.depth = type.depth;
  return pair;
}

// constructor_decl -> CONSTRUCTOR '(' params? ')' block
Value ASTBuilder::constructor_decl(const Value& params, const Value& body) {
  auto* ctor = make<ast::ConstructorDecl>();
  ctor->params = take_params(params);
  ctor->body = take_list(body);
  return node_result(ctor, deepest(params, body));
}

// class_decl -> CLASS NAME (EXTENDS NAME)? '{' class_member* '}'
Value ASTBuilder::class_decl(const Value& name, const Value& base, const Value& members) {
  auto* cls = make<ast::ClassDecl>(name.line, name.column);
  cls->name = text(name);
  if (base.text) cls->base_class = text(base);
  // The members are sorted straight off the item stack, into lists of their exact sizes.
  const std::span<ast::Node* const> all = list_items(members);
  std::size_t fields = 0;
  std::size_t methods = 0;
  for (ast::Node* member : all) {
    fields += member->is<ast::FieldDecl>();
    methods += member->is<ast::MethodDecl>();
  }
  cls->fields = list<ast::FieldDecl>(fields);
  cls->methods = list<ast::MethodDecl>(methods);
  std::size_t field_index = 0;
  std::size_t method_index = 0;
  for (ast::Node* member : all) {
    if (auto* field = member->as<ast::FieldDecl>()) {
      if (keep_tree_) cls->fields[field_index++] = field;
    } else if (auto* method = member->as<ast::MethodDecl>()) {
      if (keep_tree_) cls->methods[method_index++] = method;
    } else if (auto* ctor = member->as<ast::ConstructorDecl>()) {
      cls->constructor = ctor;  // with several constructors the last one wins
    }
  }
  drop_list(members);
  return node_result(cls, members.depth);
}

// let_field_decl -> LET NAME ':' type ('=' expr)? ';'
Value ASTBuilder::let_field_decl(const Value& name, const Value& type, const Value& value) {
  auto* field = make<ast::FieldDecl>(name.line, name.column);
  field->name = text(name);
  field->type_ref = type.node;
  field->value = value.node;
  return node_result(field, deepest(type, value));
}

// const_field_decl -> CONST NAME ':' type '=' expr ';'
Value ASTBuilder::const_field_decl(const Value& name, const Value& type, const Value& value) {
  Value result = let_field_decl(name, type, value);
  result.node->as<ast::FieldDecl>()->is_const = true;
  return result;
}

// ------------------------------------------------------------------ control flow

// else_if_part -> ELSE IF '(' expr ')' block
Value ASTBuilder::else_if_part(const Value& condition, const Value& block) {
  Value pair{};
  pair.aux = &else_ifs_.emplace_back(ast::ElifPart{condition.node, take_list(block)});
  pair.depth = deepest(condition, block);
  return pair;
}

// if_stmt -> IF '(' expr ')' block else_if_part* (ELSE block)?
Value ASTBuilder::if_stmt(const Value& condition, const Value& then_block, const Value& else_ifs,
                          const Value& else_block) {
  auto* stmt = make_at<ast::IfStmt>(condition.node);
  stmt->condition = condition.node;
  // The blocks are taken from the last one back (see items_).
  if (else_block.list_start) stmt->else_block = take_list(else_block);
  stmt->then_block = take_list(then_block);
  stmt->elif_parts = std::move(*static_cast<std::vector<ast::ElifPart>*>(else_ifs.aux));
  return node_result(stmt, deepest(condition, then_block, else_ifs, else_block));
}

// try_stmt -> TRY block CATCH '(' NAME ')' block (FINALLY block)?
Value ASTBuilder::try_stmt(const Value& try_block, const Value& catch_var, const Value& catch_block,
                           const Value& finally_block) {
  auto* stmt = make<ast::TryCatchStmt>(catch_var.line, catch_var.column);
  stmt->catch_var = text(catch_var);
  // The blocks are taken from the last one back (see items_).
  if (finally_block.list_start) stmt->finally_block = take_list(finally_block);
  stmt->catch_block = take_list(catch_block);
  stmt->try_block = take_list(try_block);
  return node_result(stmt, deepest(try_block, catch_block, finally_block));
}

// switch_case -> CASE expr ':' statement*
Value ASTBuilder::switch_case(const Value& value, const Value& statements) {
  auto* part = make_at<ast::SwitchCase>(value.node);
  part->value = value.node;
  part->body = take_list(statements);
  return node_result(part, deepest(value, statements));
}

// switch_stmt -> SWITCH '(' expr ')' '{' (switch_case | DEFAULT ':' statement*)* '}'
Value ASTBuilder::switch_stmt(const Value& value, const Value& parts) {
  auto* stmt = make_at<ast::SwitchStmt>(value.node);
  stmt->value = value.node;
  const std::span<ast::Node* const> cases = list_items(parts);
  stmt->cases = list<ast::SwitchCase>(cases.size());
  if (keep_tree_) {
    for (std::size_t i = 0; i < cases.size(); ++i) stmt->cases[i] = cases[i]->as<ast::SwitchCase>();
  }
  drop_list(parts);
  stmt->default_block = static_cast<SwitchParts*>(parts.aux)->default_block;
  return node_result(stmt, deepest(value, parts));
}

// while_stmt -> WHILE '(' expr ')' block
Value ASTBuilder::while_stmt(const Value& condition, const Value& body) {
  auto* stmt = make_at<ast::WhileStmt>(condition.node);
  stmt->condition = condition.node;
  stmt->body = take_list(body);
  return node_result(stmt, deepest(condition, body));
}

// do_while_stmt -> DO block WHILE '(' expr ')' ';'
Value ASTBuilder::do_while_stmt(const Value& body, const Value& condition) {
  auto* stmt = make_at<ast::DoWhileStmt>(condition.node);
  stmt->body = take_list(body);
  stmt->condition = condition.node;
  return node_result(stmt, deepest(condition, body));
}

// for_in_stmt -> FOR '(' NAME IN expr ')' block
Value ASTBuilder::for_in_stmt(const Value& var_name, const Value& iterable, const Value& body) {
  auto* stmt = make<ast::ForInStmt>(var_name.line, var_name.column);
  stmt->var_name = text(var_name);
  stmt->iterable = iterable.node;
  stmt->body = take_list(body);
  return node_result(stmt, deepest(iterable, body));
}

// for_stmt -> FOR '(' for_init ';' expr? ';' for_update ')' block
Value ASTBuilder::for_stmt(const Value& init, const Value& condition, const Value& update,
                           const Value& body) {
  auto* stmt = make<ast::ForStmt>();
  stmt->init = init.node;
  stmt->condition = condition.node;
  stmt->update = update.node;
  stmt->body = take_list(body);
  return node_result(stmt, deepest(init, condition, update, body));
}

// ------------------------------------------------------------------ expressions

// ternary_expr -> expr '?' expr ':' expr
Value ASTBuilder::ternary_expr(const Value& condition, const Value& then_value, const Value& else_value) {
  auto* expr = make_at<ast::TernaryExpr>(condition.node);
  expr->condition = condition.node;
  expr->then_value = then_value.node;
  expr->else_value = else_value.node;
  return node_result(expr, deepest(condition, then_value, else_value));
}

Value ASTBuilder::binary(const Value& left, Operator op, const Value& right) {
  const OperatorSpelling& spelling = kOperators[static_cast<int>(op)];
  auto* expr = make_at<ast::BinOp>(left.node);
  expr->left = left.node;
  expr->op = operator_text(op);
  expr->right = right.node;
  // A rule result keeps the operator that built it. Comparisons and "??" are not written as flat
  // chains, so their chains count every level.
  const auto marker = static_cast<unsigned char>(static_cast<int>(op) + 1);
  const bool continues_chain = spelling.chain_level != 0 && left.binary_operator != 0 &&
                               kOperators[left.binary_operator - 1].chain_level == spelling.chain_level;
  Value result = node_result(expr, continues_chain ? spine_depth(left, right) : deepest(left, right));
  result.binary_operator = marker;
  return result;
}

// null_coalesce_op -> expr '??' expr
Value ASTBuilder::null_coalesce_op(const Value& left, const Value& right) {
  return binary(left, Operator::NullCoalesce, right);
}
Value ASTBuilder::add(const Value& left, const Value& right) { return binary(left, Operator::Add, right); }
Value ASTBuilder::sub(const Value& left, const Value& right) { return binary(left, Operator::Sub, right); }
Value ASTBuilder::mul(const Value& left, const Value& right) { return binary(left, Operator::Mul, right); }
Value ASTBuilder::div(const Value& left, const Value& right) { return binary(left, Operator::Div, right); }
Value ASTBuilder::mod(const Value& left, const Value& right) { return binary(left, Operator::Mod, right); }
Value ASTBuilder::eq(const Value& left, const Value& right) { return binary(left, Operator::Eq, right); }
Value ASTBuilder::ne(const Value& left, const Value& right) { return binary(left, Operator::Ne, right); }
Value ASTBuilder::gt(const Value& left, const Value& right) { return binary(left, Operator::Gt, right); }
Value ASTBuilder::ge(const Value& left, const Value& right) { return binary(left, Operator::Ge, right); }
Value ASTBuilder::lt(const Value& left, const Value& right) { return binary(left, Operator::Lt, right); }
Value ASTBuilder::le(const Value& left, const Value& right) { return binary(left, Operator::Le, right); }
// and_op -> expr (AND | '&&') expr
Value ASTBuilder::and_op(const Value& left, const Value& right) { return binary(left, Operator::And, right); }
// or_op -> expr (OR | '||') expr
Value ASTBuilder::or_op(const Value& left, const Value& right) { return binary(left, Operator::Or, right); }

Value ASTBuilder::unary(Operator op, const Value& operand) {
  // A negation is positioned at its operand, not at the operator.
  auto* expr = make_at<ast::UnaryOp>(operand.node);
  expr->op = operator_text(op);
  expr->operand = operand.node;
  return node_result(expr, operand.depth);
}

// not_op -> '!' expr
Value ASTBuilder::not_op(const Value& operand) { return unary(Operator::Not, operand); }
// not_kw -> NOT expr
Value ASTBuilder::not_kw(const Value& operand) { return unary(Operator::Not, operand); }
// neg -> '-' expr
Value ASTBuilder::neg(const Value& operand) { return unary(Operator::Sub, operand); }

// call -> callee '(' args? ')'
Value ASTBuilder::call(const Value& callee, const Value& args) {
  return callee.member_access ? chained_call(callee, args) : call_expr(callee, args);
}

// A call on anything but a member access as written.
Value ASTBuilder::call_expr(const Value& callee, const Value& args) {
  auto* call = make_at<ast::FuncCall>(callee.node);
  call->func = callee.node;
  call->args = take_list(args);
  return node_result(call, deepest(callee, args));
}

// A method call, object '.' NAME '(' args? ')': the member access is already built (see
// `assignable`), and the call takes the object's position.
Value ASTBuilder::chained_call(const Value& member_access, const Value& args) {
  auto* access = member_access.node->as<ast::MemberAccess>();
  auto* call = make_at<ast::FuncCall>(access->obj);
  call->func = access;
  call->args = take_list(args);
  return node_result(call, deepest(member_access, args));
}

// assignable -> root ('.' NAME)*; one step of the fold: the access of `member` on `object`.
Value ASTBuilder::assignable(const Value& object, const Value& member) {
  auto* access = make<ast::MemberAccess>();
  access->obj = object.node;
  access->member = text(member);
  Value result = node_result(access, object.depth);
  result.member_access = true;
  return result;
}

// var -> NAME
Value ASTBuilder::var(const Value& name) {
  auto* ref = make<ast::Var>(name.line, name.column);
  ref->name = text(name);
  return node_result(ref, 0);
}

// this_ref -> THIS
Value ASTBuilder::this_ref() { return node_result(make<ast::ThisRef>(), 0); }

// index_expr -> object '[' expr ']'
Value ASTBuilder::index_expr(const Value& object, const Value& index) {
  auto* access = make_at<ast::IndexAccess>(object.node);
  access->obj = object.node;
  access->index = index.node;
  return node_result(access, deepest(object, index));
}

// list_literal -> '[' args? ']'
Value ASTBuilder::list_literal(const Value& items) {
  auto* list = make<ast::ListLiteral>();
  list->items = take_list(items);
  return node_result(list, items.depth);
}

// dict_entry -> expr ':' expr
Value ASTBuilder::dict_entry(const Value& key, const Value& value) {
  auto* entry = make_at<ast::DictEntry>(key.node);
  entry->key = key.node;
  entry->value = value.node;
  return node_result(entry, deepest(key, value));
}

// dict_literal -> '{' dict_entries? '}'
Value ASTBuilder::dict_literal(const Value& entries) {
  auto* dict = make<ast::DictLiteral>();
  const std::span<ast::Node* const> all = list_items(entries);
  dict->entries = list<ast::DictEntry>(all.size());
  if (keep_tree_) {
    for (std::size_t i = 0; i < all.size(); ++i) dict->entries[i] = all[i]->as<ast::DictEntry>();
  }
  drop_list(entries);
  return node_result(dict, entries.depth);
}

// number -> NUMBER
Value ASTBuilder::number(const Value& token) {
  auto* literal = make<ast::Literal>(token.line, token.column);
  if (!keep_tree_) return node_result(literal, 0);
  literal->set_value(number_value(std::string_view(token.text, static_cast<std::size_t>(token.length)), texts_));
  return node_result(literal, 0);
}

// string -> STRING   (with `${...}` interpolation)
Value ASTBuilder::string(const Value& token) {
  if (!keep_tree_) return node_result(make<ast::Literal>(), 0);
  // A literal without escapes is its text between the quotes, read in place; only one with
  // escapes is decoded into a string of its own.
  const std::string_view written(token.text, static_cast<std::size_t>(token.length));
  std::string decoded;
  std::string_view value;
  if (written.size() >= 2 && written.find('\\') == std::string_view::npos) {
    value = written.substr(1, written.size() - 2);
  } else {
    decoded = decode_string_literal(written);
    value = decoded;
  }
  if (value.find("${") != std::string_view::npos) {
    // Up to its first escape, the decoded text is the written text after the opening quote.
    const std::size_t escape = written.find('\\');
    return interpolate(value, escape == std::string_view::npos ? value.size() : escape - 1, token.line,
                       token.column);
  }
  auto* literal = make<ast::Literal>(token.line, token.column);
  literal->set_value(text(value));
  return node_result(literal, 0);
}

// true_lit -> TRUE, false_lit -> FALSE, null_lit -> NULL
Value ASTBuilder::true_lit() {
  auto* literal = make<ast::Literal>();
  literal->set_value(true);
  return node_result(literal, 0);
}
Value ASTBuilder::false_lit() {
  auto* literal = make<ast::Literal>();
  literal->set_value(false);
  return node_result(literal, 0);
}
Value ASTBuilder::null_lit() { return node_result(make<ast::Literal>(), 0); }

// A decoded string with `${...}` becomes raw pieces and str(expression) calls joined by "+" from
// left to right, every node of the string itself positioned at the string token. The nodes of an
// embedded expression are placed where they are written in the file when the decoded text up to
// the expression's end is the written text (`as_written` is the length of that common prefix; a
// string stays on one line), and at the string token when an escape comes before.
Value ASTBuilder::interpolate(std::string_view value, std::size_t as_written, int line, int column) {
  std::vector<InterpolationMatch> matches = find_interpolations(value);
  auto raw_piece = [&](std::size_t from, std::size_t to) {
    auto* literal = make<ast::Literal>(line, column);
    literal->set_value(text(value.substr(from, to - from)));
    return node_result(literal, 0);
  };
  auto fail = [&](std::string message) {
    interpolation_error_.emplace(std::vector<TavroSyntaxIssue>{{line, column, std::move(message)}});
    failed_ = true;
    return Value{};
  };
  if (matches.empty()) return raw_piece(0, value.size());

  std::vector<Value> pieces;
  pieces.reserve(2 * matches.size() + 1);
  std::size_t cursor = 0;
  // The column of value[counted], counted in characters as the lexer counts them (the text
  // starts after the opening quote), advanced from one expression to the next.
  std::size_t counted = 0;
  int counted_column = column + 1;
  for (const InterpolationMatch& match : matches) {
    if (match.begin > cursor) pieces.push_back(raw_piece(cursor, match.begin));
    std::string_view source = trim_whitespace(
        value.substr(match.group_begin, match.group_end - match.group_begin));
    if (source.empty()) return fail("Empty interpolation expression in string literal");
    ExpressionParse parsed;
    try {
      parsed = parse_expression_value(source, arena_, &texts_);
    } catch (const TavroSyntaxErrors& inner) {
      // An error inside the embedded expression's own strings passes through unchanged.
      interpolation_error_.emplace(inner);
      failed_ = true;
      return Value{};
    }
    if (parsed.error) {
      return fail("Invalid interpolation expression '" + std::string(source) +
                  "': " + _build_syntax_message(*parsed.error));
    }
    const auto offset = static_cast<std::size_t>(source.data() - value.data());
    if (match.group_end <= as_written) {
      for (; counted < offset; ++counted) {
        if ((static_cast<unsigned char>(value[counted]) & 0xC0) != 0x80) ++counted_column;
      }
      place_embedded(parsed.value.node, line, counted_column - 1, std::nullopt);
    } else {
      place_embedded(parsed.value.node, line, column, column);
    }
    auto* callee = make<ast::Var>(line, column);
    if (str_text_.empty()) str_text_ = text("str");
    callee->name = str_text_;
    auto* call = make<ast::FuncCall>(line, column);
    call->func = callee;
    call->args = arena_.list({parsed.value.node});
    pieces.push_back(node_result(call, std::max(1, parsed.value.depth)));
    cursor = match.end;
  }
  if (cursor < value.size()) pieces.push_back(raw_piece(cursor, value.size()));

  Value result = pieces.front();
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    auto* join = make<ast::BinOp>(line, column);
    join->left = result.node;
    join->op = operator_text(Operator::Add);
    join->right = pieces[i].node;
    result = node_result(join, spine_depth(result, pieces[i]));
  }
  return result;
}

// An embedded expression was parsed as a text of its own, on its line 1: its nodes move to
// `line`, their columns shifted by `shift`, or all set to `fixed_column` when given.
void ASTBuilder::place_embedded(ast::Node* root, int line, int shift, std::optional<int> fixed_column) {
  ast::walk(root, walk_room_, [&](ast::Node* node) {
    if (!node->has_position()) return;
    node->line = line;
    node->column = fixed_column ? *fixed_column : *node->column + shift;
  });
}

}  // namespace tavro::frontend::detail
