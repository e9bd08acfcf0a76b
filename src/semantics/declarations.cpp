// Function and class bodies. A class body is analyzed in a class scope that holds `this` and every
// field the class can see (its own and inherited ones); each constructor and method gets a scope
// of its own below it, so parameters and locals hide fields of the same name.
#include "semantics/analyzer_impl.hpp"

namespace tavro::semantics {

void Analyzer::_func_decl(ast::FuncDecl& decl, Scope& scope, CurrentClass current_class) {
  // Parameters and the body's own declarations share one scope: a local named like a parameter is
  // a redeclaration.
  Scope function_scope(&scope);
  for (const ast::Param& param : decl.params) function_scope.declare(param.name, to_type(param.type), &decl);
  analyze_block(decl.body, function_scope, to_type(decl.return_type), current_class);
}

std::optional<Variable> Analyzer::_class_scope_field(Type class_type, std::string_view field) const {
  // The class scope sees each field name as the most distant ancestor declares it (and, of two
  // fields of one name in that class, the later one), so a subclass that declares a field again
  // does not change the type of the bare name. Member access through `this` (_class_field) takes
  // the nearest declaration instead.
  const int cls = _class_index(class_type);
  if (cls < 0) return std::nullopt;
  const FieldRef* found = scope_fields_.farthest(field, class_info_[cls].interval.begin);
  if (found == nullptr) return std::nullopt;
  return Variable{found->type, found->field->is_const};
}

void Analyzer::_check_field_order(const ast::ClassDecl& decl, std::size_t index, const FirstFields& first) {
  // Fields are set in declaration order when an instance is made, so an initial value can only
  // read the fields declared above it (and inherited ones, which are set first). Reading this
  // field or a later one would find nothing there yet; a field declared above under the same name
  // is already set, so what counts is where the name is first declared.
  const auto too_early = [&](std::string_view name) {
    auto found = first.find(name);
    return found != first.end() && found->second >= index;
  };
  ast::walk(decl.fields[index]->value, walk_stack_, [&](ast::Node* node) {
    std::string_view name;
    if (const auto* var = node->as<ast::Var>(); var && var->_implicit_this) {
      name = var->name;
    } else if (const auto* access = node->as<ast::MemberAccess>();
               access && access->obj->is<ast::ThisRef>()) {
      name = access->member;
    }
    if (!name.empty() && too_early(name)) {
      const ast::Node* where = node->has_position() ? node : decl.fields[index];
      error("Field " + quoted(name) + " is read before it is initialized", where);
    }
  });
}

void Analyzer::_class_decl(ast::ClassDecl& decl, Scope& scope) {
  const Type class_type = types_.named(decl.name);
  const ClassContext context{decl.name.view(), class_type};
  const CurrentClass current_class = &context;

  Scope class_scope(&scope);
  class_scope.is_class_scope = true;
  class_scope.declare("this", class_type, &decl);
  // The fields are those of the class registered under this name (a class declared below the top
  // level and not registered sees none).
  class_scope.class_fields = [this, class_type](std::string_view field) {
    return _class_scope_field(class_type, field);
  };

  // The index of the first field of each name, made once for the class.
  FirstFields first_fields;
  first_fields.reserve(decl.fields.size());
  for (std::size_t i = 0; i < decl.fields.size(); ++i) first_fields.emplace(decl.fields[i]->name, i);
  for (std::size_t index = 0; index < decl.fields.size(); ++index) {
    ast::FieldDecl* field = decl.fields[index];
    if (field->value == nullptr) continue;
    Type expected = to_type(field->type_ref);
    const auto* list = field->value->as<ast::ListLiteral>();
    const auto* dict = field->value->as<ast::DictLiteral>();
    // An empty literal takes the field's container type.
    if ((list && list->items.empty() && is_list(expected)) || (dict && dict->entries.empty() && is_dict(expected))) {
      continue;
    }
    Type actual = expr_type(field->value, class_scope, current_class);
    if (!_is_assignable(expected, actual)) {
      error("Cannot initialize field " + quoted(field->name) + " of type " + expected->display() + " with " +
                actual->display(),
            field);
    }
    _check_field_order(decl, index, first_fields);
  }

  auto member_body = [&](ast::Node* member, const std::vector<ast::Param>& params,
                         std::span<ast::Node* const> body, Type return_type) {
    Scope member_scope(&class_scope);
    member_scope.declare("this", class_type, member);
    for (const ast::Param& param : params) member_scope.declare(param.name, to_type(param.type), member);
    analyze_block(body, member_scope, return_type, current_class);
  };
  if (decl.constructor) member_body(decl.constructor, decl.constructor->params, decl.constructor->body, VOID);
  for (ast::MethodDecl* method : decl.methods) {
    member_body(method, method->params, method->body, to_type(method->return_type));
  }
}

}  // namespace tavro::semantics
