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
  Value append_statement(Value list, Value statement);
  // Appends a top-level statement. Nothing built before it is still held in intermediate form, so
  // the stores of intermediate results are emptied: they never grow beyond one top-level
  // statement's worth.
  Value append_top_level_statement(Value list, Value statement);
  Value params(Value first);
  Value append_param(Value list, Value param);
  Value args(Value first);
  Value append_arg(Value list, Value arg);
  Value dict_entries(Value first);
  Value append_dict_entry(Value list, Value entry);
  Value else_if_list();
  Value append_else_if(Value list, Value part);
  Value switch_parts();
  Value append_switch_case(Value parts, Value switch_case);
  Value append_switch_default(Value parts, Value default_marker);

  // Program, types and simple statements.
  Value start(Value statements);
  Value named_type(Value name);
  Value list_type(Value element);
  Value dict_type(Value key, Value value);
  Value var_decl(Value name, Value type, Value value);
  Value const_decl(Value name, Value type, Value value);
  Value var_decl_for(Value name, Value type, Value value);
  Value import_stmt(Value path);
  Value assign_stmt(Value target, Value value);
  Value assign_inline(Value target, Value value);
  Value compound_assign_stmt(Value target, Value op, Value value);
  Value compound_assign_inline(Value target, Value op, Value value);
  Value incdec_stmt(Value target, Value op);
  Value incdec_inline(Value target, Value op);
  Value expr_stmt(Value expr);
  Value print_stmt(Value expr);
  Value return_stmt(Value value);
  Value break_stmt();
  Value continue_stmt();
  Value block(Value statements);

  // Functions and classes.
  Value func_decl(Value name, Value params, Value return_type, Value body);
  Value method_decl(Value name, Value params, Value return_type, Value body);
  Value param(Value name, Value type);
  Value constructor_decl(Value params, Value body);
  Value class_decl(Value name, Value base, Value members);
  Value class_member(Value member);
  Value field_decl(Value field);
  Value let_field_decl(Value name, Value type, Value value);
  Value const_field_decl(Value name, Value type, Value value);

  // Control flow.
  Value else_if_part(Value condition, Value block);
  Value if_stmt(Value condition, Value then_block, Value else_ifs, Value else_block);
  Value try_stmt(Value try_block, Value catch_var, Value catch_block, Value finally_block);
  Value switch_case(Value value, Value statements);
  Value switch_default(Value statements);
  Value switch_stmt(Value value, Value parts);
  Value while_stmt(Value condition, Value body);
  Value do_while_stmt(Value body, Value condition);
  Value for_in_stmt(Value var_name, Value iterable, Value body);
  Value for_stmt(Value init, Value condition, Value update, Value body);
  Value for_init(Value init);
  Value for_update(Value update);

  // Expressions.
  Value ternary_expr(Value condition, Value then_value, Value else_value);
  Value null_coalesce_op(Value left, Value right);
  Value call_expr(Value callee, Value args);
  Value chained_call(Value member_access, Value args);
  Value assignment_target(Value target);
  Value assignable(Value object, Value member);
  Value postfix_access(Value expr);
  Value ref_root(Value expr);
  Value var(Value name);
  Value this_ref();
  Value index_expr(Value object, Value index);
  Value list_literal(Value items);
  Value dict_entry(Value key, Value value);
  Value dict_literal(Value entries);
  Value add(Value left, Value right);
  Value sub(Value left, Value right);
  Value mul(Value left, Value right);
  Value div(Value left, Value right);
  Value mod(Value left, Value right);
  Value eq(Value left, Value right);
  Value ne(Value left, Value right);
  Value gt(Value left, Value right);
  Value ge(Value left, Value right);
  Value lt(Value left, Value right);
  Value le(Value left, Value right);
  Value and_op(Value left, Value right);
  Value or_op(Value left, Value right);
  Value not_op(Value operand);
  Value not_kw(Value operand);
  Value neg(Value operand);
  Value number(Value token);
  Value string(Value token);
  Value true_lit();
  Value false_lit();
  Value null_lit();

  // The operators of the tree's BinOp and UnaryOp nodes (`Sub` is also the negation).
  enum class Operator { NullCoalesce, Add, Sub, Mul, Div, Mod, Eq, Ne, Gt, Ge, Lt, Le, And, Or, Not };
  static constexpr std::size_t kOperatorCount = 15;

 private:
  struct SwitchParts {
    std::vector<ast::SwitchCase*> cases;
    std::optional<std::vector<ast::Node*>> default_block;
    int depth = 0;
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
  ast::Text text(Value token) { return text(std::string_view(token.text, static_cast<std::size_t>(token.length))); }

  Value node_result(ast::Node* node, int child_depth);
  Value binary(Value left, Operator op, Value right);
  Value unary(Operator op, Value operand);
  // The interned spelling of an operator, looked up once per parse.
  ast::Text operator_text(Operator op);
  Value declaration(Value name, Value type, Value value, bool is_const);
  Value compound_assign(Value target, Value op, Value value);
  Value incdec(Value target, Value op);
  Value function(ast::Node* node, std::vector<ast::Param>& params, ast::Node*& return_type,
                 std::vector<ast::Node*>& body, Value name, Value params_value, Value return_type_value,
                 Value body_value);
  Value interpolate(const std::string& text, int line, int column);

  std::vector<ast::Node*> take_list(Value v);
  // A list still being collected, read where it stands on the item stack; then taken off it.
  std::span<ast::Node* const> list_items(Value v) const;
  void drop_list(Value v);
  std::vector<ast::Param> take_params(Value v);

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
  std::unique_ptr<ScratchNodes> scratch_;
  bool too_deep_ = false;
  bool failed_ = false;  // too deep, or an interpolation failed
  std::optional<TavroSyntaxErrors> interpolation_error_;

  // The items of the lists being collected (statements, class members, arguments, dictionary
  // entries), one list after another. The parser finishes and takes every list begun after a
  // given one before it adds to that one again, so each open list is the run of items from its
  // start to the top, and taking it gives one vector of exactly its size.
  std::vector<ast::Node*> items_;
  // Storage of the intermediate results, whose addresses parser values hold.
  StableStore<std::vector<ast::Node*>> lists_;  // finished blocks
  StableStore<std::vector<ast::Param>> param_lists_;
  StableStore<ast::Param> params_;
  StableStore<std::vector<ast::ElifPart>> else_if_lists_;
  StableStore<ast::ElifPart> else_ifs_;
  StableStore<SwitchParts> switch_parts_;
};

}  // namespace tavro::frontend::detail
