// ASTBuilder turns what the grammar recognises into syntax-tree nodes: one function per grammar
// rule, called from that rule's action. Lists, parameter pairs, else-if pairs and the default part
// of a switch are intermediate results that live in the builder until a parent takes them apart.
//
// Every result carries the depth of the nodes built so far; a node deeper than kMaxNestingDepth
// marks the build as failed (the parser then stops), so no tree handed out is deeper than that.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "frontend/ast/ast.hpp"
#include "frontend/ast/walk.hpp"
#include "frontend/text_interner.hpp"
#include "frontend/parse_value.hpp"
#include "frontend/syntax_errors.hpp"

namespace tavro::frontend::detail {

// A store whose elements never move, allocated on first use: a builder made for one `${...}`
// expression usually needs none of it.
template <class T>
class StableStore {
 public:
  template <class... Args>
  T& emplace_back(Args&&... args) {
    if (!items_) items_ = std::make_unique<std::deque<T>>();
    return items_->emplace_back(std::forward<Args>(args)...);
  }
  // Destroys the elements; the store keeps its first block of room for the next ones.
  void clear() {
    if (items_) items_->clear();
  }

 private:
  std::unique_ptr<std::deque<T>> items_;
};

class ASTBuilder {
 public:
  // The syntax check (`keep_tree` false) needs only the shape and depth of what it parses: it
  // neither keeps nodes nor looks inside strings for interpolations.
  // `shared_texts`: the table of the parse this one is part of (an interpolated expression's parse
  // stores its texts with those of the program around it), or null for a table of its own.
  ASTBuilder(ast::Arena& arena, bool keep_tree, TextInterner* shared_texts = nullptr)
      : arena_(arena),
        keep_tree_(keep_tree),
        own_texts_(arena),
        texts_(shared_texts ? *shared_texts : own_texts_),
        scratch_(keep_tree ? nullptr : std::make_unique<ScratchNodes>()) {}

  // Whether a node exceeded the nesting bound or an interpolation failed.
  bool failed() const { return failed_; }
  bool too_deep() const { return too_deep_; }
  const std::optional<TavroSyntaxErrors>& interpolation_error() const { return interpolation_error_; }

  Value absent() const;

  // Intermediate lists (not rules of their own: they only collect children in order).
  Value statement_list();
  Value append_statement(const Value& list, const Value& statement);
  // Appends a top-level statement. Nothing built before it is still held in intermediate form, so
  // the stores of intermediate results are emptied: they never grow beyond one top-level
  // statement's worth.
  Value append_top_level_statement(const Value& list, const Value& statement);
  Value params(const Value& first);
  Value append_param(const Value& list, const Value& param);
  Value args(const Value& first);
  Value append_arg(const Value& list, const Value& arg);
  Value dict_entries(const Value& first);
  Value append_dict_entry(const Value& list, const Value& entry);
  Value else_if_list();
  Value append_else_if(const Value& list, const Value& part);
  Value switch_parts();
  Value append_switch_case(const Value& parts, const Value& switch_case);
  Value append_switch_default(const Value& parts, const Value& statements);

  // Program, types and simple statements.
  Value start(const Value& statements);
  Value named_type(const Value& name);
  Value list_type(const Value& element);
  Value dict_type(const Value& key, const Value& value);
  Value var_decl(const Value& name, const Value& type, const Value& value);
  Value const_decl(const Value& name, const Value& type, const Value& value);
  Value var_decl_for(const Value& name, const Value& type, const Value& value);
  Value import_stmt(const Value& path);
  Value assign_stmt(const Value& target, const Value& value);
  Value assign_inline(const Value& target, const Value& value);
  Value compound_assign_stmt(const Value& target, const Value& op, const Value& value);
  Value compound_assign_inline(const Value& target, const Value& op, const Value& value);
  Value incdec_stmt(const Value& target, const Value& op);
  Value incdec_inline(const Value& target, const Value& op);
  Value expr_stmt(const Value& expr);
  Value print_stmt(const Value& expr);
  Value return_stmt(const Value& value);
  Value break_stmt();
  Value continue_stmt();

  // Functions and classes.
  Value func_decl(const Value& name, const Value& params, const Value& return_type, const Value& body);
  Value method_decl(const Value& name, const Value& params, const Value& return_type, const Value& body);
  Value param(const Value& name, const Value& type);
  Value constructor_decl(const Value& params, const Value& body);
  Value class_decl(const Value& name, const Value& base, const Value& members);
  Value let_field_decl(const Value& name, const Value& type, const Value& value);
  Value const_field_decl(const Value& name, const Value& type, const Value& value);

  // Control flow.
  Value else_if_part(const Value& condition, const Value& block);
  Value if_stmt(const Value& condition, const Value& then_block, const Value& else_ifs,
                const Value& else_block);
  Value try_stmt(const Value& try_block, const Value& catch_var, const Value& catch_block,
                 const Value& finally_block);
  Value switch_case(const Value& value, const Value& statements);
  Value switch_stmt(const Value& value, const Value& parts);
  Value while_stmt(const Value& condition, const Value& body);
  Value do_while_stmt(const Value& body, const Value& condition);
  Value for_in_stmt(const Value& var_name, const Value& iterable, const Value& body);
  Value for_stmt(const Value& init, const Value& condition, const Value& update, const Value& body);

  // Expressions.
  Value ternary_expr(const Value& condition, const Value& then_value, const Value& else_value);
  Value null_coalesce_op(const Value& left, const Value& right);
  Value call(const Value& callee, const Value& args);
  Value assignable(const Value& object, const Value& member);
  // '(' expr ')': the expression itself, no longer a member access as written.
  Value parenthesized(const Value& expr) const {
    Value result = expr;
    result.member_access = false;
    return result;
  }
  Value var(const Value& name);
  Value this_ref();
  Value index_expr(const Value& object, const Value& index);
  Value list_literal(const Value& items);
  Value dict_entry(const Value& key, const Value& value);
  Value dict_literal(const Value& entries);
  Value add(const Value& left, const Value& right);
  Value sub(const Value& left, const Value& right);
  Value mul(const Value& left, const Value& right);
  Value div(const Value& left, const Value& right);
  Value mod(const Value& left, const Value& right);
  Value eq(const Value& left, const Value& right);
  Value ne(const Value& left, const Value& right);
  Value gt(const Value& left, const Value& right);
  Value ge(const Value& left, const Value& right);
  Value lt(const Value& left, const Value& right);
  Value le(const Value& left, const Value& right);
  Value and_op(const Value& left, const Value& right);
  Value or_op(const Value& left, const Value& right);
  Value not_op(const Value& operand);
  Value not_kw(const Value& operand);
  Value neg(const Value& operand);
  Value number(const Value& token);
  Value string(const Value& token);
  Value true_lit();
  Value false_lit();
  Value null_lit();

  // The operators of the tree's BinOp and UnaryOp nodes (`Sub` is also the negation).
  enum class Operator { NullCoalesce, Add, Sub, Mul, Div, Mod, Eq, Ne, Gt, Ge, Lt, Le, And, Or, Not };
  static constexpr std::size_t kOperatorCount = 15;

 private:
  // What a switch collects beside its cases, which wait on the item stack.
  struct SwitchParts {
    std::optional<ast::NodeList<ast::Node>> default_block;
  };

  // Every node is made here: in the arena when the tree is kept, otherwise as the one scratch node
  // of its class, reused over and over (nothing reads it back).
  template <class T>
  T* make(std::optional<int> line = std::nullopt, std::optional<int> column = std::nullopt) {
    if (keep_tree_) return arena_.make<T>(line, column);
    return &std::get<T>(*scratch_);
  }
  template <class T>
  T* make_at(const ast::Node* position_source) {
    if (keep_tree_) return arena_.make_at<T>(position_source);
    return &std::get<T>(*scratch_);
  }

  // A name or literal text stored for the tree, once per distinct text (nothing is stored when the
  // tree is not kept).
  ast::Text text(std::string_view bytes) { return keep_tree_ ? texts_.text(bytes) : ast::Text(); }
  ast::Text text(const Value& token) {
    return text(std::string_view(token.text, static_cast<std::size_t>(token.length)));
  }

  Value node_result(ast::Node* node, int child_depth);
  Value binary(const Value& left, Operator op, const Value& right);
  Value unary(Operator op, const Value& operand);
  // The interned spelling of an operator, looked up once per parse.
  ast::Text operator_text(Operator op);
  Value declaration(const Value& name, const Value& type, const Value& value, bool is_const);
  Value compound_assign(const Value& target, const Value& op, const Value& value);
  Value incdec(const Value& target, const Value& op);
  Value function(ast::Node* node, std::vector<ast::Param>& params, ast::Node*& return_type,
                 ast::NodeList<ast::Node>& body, const Value& name, const Value& params_value,
                 const Value& return_type_value, const Value& body_value);
  Value interpolate(std::string_view text, std::size_t as_written, int line, int column);
  void place_embedded(ast::Node* root, int line, int shift, std::optional<int> fixed_column);
  Value call_expr(const Value& callee, const Value& args);
  Value chained_call(const Value& member_access, const Value& args);

  // A list of `size` null items for the tree (the empty list when the tree is not kept).
  template <class T>
  ast::NodeList<T> list(std::size_t size) {
    return keep_tree_ ? arena_.list<T>(size) : ast::NodeList<T>();
  }
  ast::NodeList<ast::Node> take_list(const Value& v);
  // A list still being collected, read where it stands on the item stack; then taken off it.
  std::span<ast::Node* const> list_items(const Value& v) const;
  void drop_list(const Value& v);
  std::vector<ast::Param> take_params(const Value& v);

#define TAVRO_NODE(cls, fields) ast::cls,
  using ScratchNodes = std::tuple<
#include "frontend/ast/node_kinds.def"
      std::monostate>;
#undef TAVRO_NODE

  ast::Arena& arena_;
  bool keep_tree_;
  TextInterner own_texts_;
  TextInterner& texts_;
  ast::Text operator_texts_[kOperatorCount];
  ast::Text str_text_;  // the name of the conversion an interpolation calls, looked up once per parse
  std::unique_ptr<ScratchNodes> scratch_;
  bool too_deep_ = false;
  bool failed_ = false;  // too deep, or an interpolation failed
  std::vector<ast::Node*> walk_room_;  // place_embedded
  std::optional<TavroSyntaxErrors> interpolation_error_;

  // The items of the lists being collected (statements, class members, switch cases, arguments,
  // dictionary entries), one list after another. The parser finishes and takes every list begun
  // after a given one before it adds to that one again, so each open list is the run of items
  // from its start to the top, and taking it stores its items in the arena at exactly their
  // number. A block's statements stay here until the statement that holds the block is built; one
  // with several blocks (if and else, try, catch and finally) takes them from the last one back.
  std::vector<ast::Node*> items_;
  // The parameters of the parameter lists being collected, kept the same way.
  std::vector<ast::Param> param_items_;
  // Storage of the intermediate results, whose addresses parser values hold.
  StableStore<std::vector<ast::ElifPart>> else_if_lists_;
  StableStore<ast::ElifPart> else_ifs_;
  StableStore<SwitchParts> switch_parts_;
};

}  // namespace tavro::frontend::detail
