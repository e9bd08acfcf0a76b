// Calls: built-in functions by the callee's name, member methods by the member's name alone
// (the generator has no types), and the generic call.
#include <string_view>

#include "codegen/python/generator.hpp"
#include "codegen/python/names.hpp"
#include "codegen/transpile_error.hpp"

namespace tavro::codegen::python {
namespace {

std::string join_args(const std::vector<std::string>& args) {
  std::string text;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i > 0) text += ", ";
    text += args[i];
  }
  return text;
}

void require_count(const std::vector<std::string>& args, std::size_t count, const char* message) {
  if (args.size() != count) throw TranspileError(message);
}

void require_some(const std::vector<std::string>& args, std::string_view member) {
  if (args.empty()) throw TranspileError(std::string(member) + " expects at least one argument");
}

bool is_one_of(std::string_view name, std::initializer_list<std::string_view> names) {
  for (std::string_view candidate : names) {
    if (name == candidate) return true;
  }
  return false;
}

// An expression without calls or other effects: evaluating it twice gives the same value and
// does nothing else, and its text holds no form that repeats its own pieces.
bool is_simple(const ast::Node* node) {
  if (node == nullptr) return true;
  switch (node->kind) {
    case ast::NodeKind::Var:
    case ast::NodeKind::ThisRef:
    case ast::NodeKind::Literal:
      return true;
    case ast::NodeKind::MemberAccess:
      return is_simple(node->as<ast::MemberAccess>()->obj);
    case ast::NodeKind::IndexAccess: {
      const auto& e = *node->as<ast::IndexAccess>();
      return is_simple(e.obj) && is_simple(e.index);
    }
    default:
      return false;
  }
}

// A piece of a call form that the form writes more than once.
struct Piece {
  const ast::Node* node;
  std::string text;
};

// Writes `form` with {0} and {1} replaced by the pieces. A form that repeats its receiver or
// argument would evaluate it more than once, and a chain of such calls would double its text at
// every step, so a piece that is not simple is evaluated once into a temporary first:
// "({form} if ((__tavro_arg_0 := {piece}),) else None)", the pieces bound in source order.
void repeating_form(std::string_view form, std::vector<Piece> pieces, std::string& out) {
  std::vector<std::string> bindings;
  for (Piece& piece : pieces) {
    if (is_simple(piece.node)) continue;
    std::string temp = "__tavro_arg_" + std::to_string(counters().argument_temps++);
    bindings.push_back("(" + temp + " := " + piece.text + ")");
    piece.text = std::move(temp);
  }
  if (!bindings.empty()) out += '(';
  for (std::size_t i = 0; i < form.size(); ++i) {
    if (form[i] == '{' && i + 2 < form.size() && form[i + 2] == '}') {
      out += pieces[static_cast<std::size_t>(form[i + 1] - '0')].text;
      i += 2;
    } else {
      out += form[i];
    }
  }
  if (bindings.empty()) return;
  out += " if (";
  out += join_args(bindings);
  if (bindings.size() == 1) out += ',';
  out += ") else None)";
}

}  // namespace

void Generator::call(const ast::FuncCall& node, std::string& out) {
  if (node.func != nullptr) {
    if (const auto* callee = node.func->as<ast::Var>()) {
      if (builtin_call(node, callee->name, out)) return;
      // print and len are Python's own functions of the same name: never renamed.
      if (!callee->_implicit_this && is_one_of(callee->name, {"print", "len"})) {
        out += callee->name;
      } else {
        expression(callee, out);
      }
    } else if (const auto* member = node.func->as<ast::MemberAccess>()) {
      member_call(node, *member, out);
      return;
    } else {
      expression(node.func, out);
    }
  }
  out += '(';
  for (std::size_t i = 0; i < node.args.size(); ++i) {
    if (i > 0) out += ", ";
    expression(node.args[i], out);
  }
  out += ')';
}

bool Generator::builtin_call(const ast::FuncCall& node, std::string_view name, std::string& out) {
  std::vector<std::string> args;
  const auto arguments = [&]() -> const std::vector<std::string>& {
    for (const ast::Node* arg : node.args) args.push_back(expression(arg));
    return args;
  };
  if (name == "type_of") {
    out += (in_class_ ? "_tavro_type_of(" : "__tavro_type_of(") + join_args(arguments()) + ")";
  } else if (is_one_of(name, {"abs", "int", "max", "min", "pow", "str", "bool", "float", "input", "round"})) {
    out += std::string(name) + "(" + join_args(arguments()) + ")";
  } else if (is_one_of(name, {"ceil", "floor", "cos", "sin", "tan", "sqrt", "log"})) {
    out += "math." + std::string(name) + "(" + join_args(arguments()) + ")";
  } else if (name == "random") {
    require_count(arguments(), 2, "random expects two arguments: min and max");
    out += "random.randint(" + join_args(args) + ")";
  } else if (name == "date") {
    require_count(arguments(), 3, "date expects three arguments: year, month, day");
    out += "_tavro_datetime.date(" + join_args(args) + ")";
  } else if (name == "datetime") {
    require_count(arguments(), 6, "datetime expects six arguments");
    out += "_tavro_datetime.datetime(" + join_args(args) + ")";
  } else if (name == "today") {
    require_count(arguments(), 0, "today expects no arguments");
    out += "_tavro_datetime.date.today()";
  } else if (name == "now") {
    require_count(arguments(), 0, "now expects no arguments");
    out += "_tavro_datetime.datetime.now()";
  } else {
    return false;
  }
  return true;
}

void Generator::member_call(const ast::FuncCall& node, const ast::MemberAccess& callee, std::string& out) {
  const std::string& m = callee.member;
  const std::string obj = expression(callee.obj);
  std::vector<std::string> args;
  for (const ast::Node* arg : node.args) args.push_back(expression(arg));
  const auto a = [&](std::size_t i) -> const std::string& { return args[i]; };
  const auto with_args = [&](std::string_view method) {
    out += obj + "." + std::string(method) + "(" + join_args(args) + ")";
  };
  const auto receiver = [&] { return Piece{callee.obj, obj}; };
  const auto first_arg = [&] { return Piece{node.args[0], args[0]}; };

  // Strings.
  if (m == "lower" || m == "upper" || m == "strip" || m == "capitalize" || m == "title") {
    out += obj + "." + m + "()";
  } else if (m == "trim") {
    out += obj + ".strip()";
  } else if (m == "ltrim") {
    out += obj + ".lstrip()";
  } else if (m == "rtrim") {
    out += obj + ".rstrip()";
  } else if (m == "starts_with") {
    with_args("startswith");
  } else if (m == "ends_with") {
    with_args("endswith");
  } else if (m == "split") {
    with_args("split");
  } else if (m == "join") {
    require_count(args, 1, "join expects one argument");
    out += obj + ".join(" + a(0) + ")";
  } else if (m == "replace") {
    require_count(args, 2, "replace expects two arguments: old and new");
    out += obj + ".replace(" + a(0) + ", " + a(1) + ")";
  } else if (m == "pad_left" || m == "pad_right") {
    if (args.size() != 1 && args.size() != 2) {
      throw TranspileError(m + " expects 1 or 2 arguments: width[, fill]");
    }
    with_args(m == "pad_left" ? "rjust" : "ljust");
  } else if (m == "count") {
    require_count(args, 1, "count expects one argument");
    out += obj + ".count(" + a(0) + ")";
  } else if (m == "repeat") {
    require_count(args, 1, "repeat expects one argument");
    out += "(" + obj + " * " + a(0) + ")";
  } else if (m == "substring" || m == "slice") {
    require_some(args, m);
    out += obj + "[" + a(0) + ":" + (args.size() >= 2 ? a(1) : std::string()) + "]";
  } else if (m == "to_int") {
    out += "int(" + obj + ")";
  } else if (m == "to_float") {
    out += "float(" + obj + ")";
  } else if (m == "to_bool") {
    repeating_form(
        "({0}.strip().lower() in ('true', '1', 'yes', 'y', 'on') if isinstance({0}, str) else "
        "bool({0}))",
        {receiver()}, out);
  } else if (m == "is_numeric") {
    out += obj + ".isnumeric()";
  } else if (m == "is_alpha") {
    out += obj + ".isalpha()";
  } else if (m == "is_alnum") {
    out += obj + ".isalnum()";
    // Strings and lists.
  } else if (m == "indexOf") {
    require_some(args, m);
    repeating_form("({0}.find({1}) if isinstance({0}, str) else ({0}.index({1}) if {1} in {0} else -1))",
                   {receiver(), first_arg()}, out);
  } else if (m == "contains") {
    require_count(args, 1, "contains expects one argument");
    out += "(" + a(0) + " in " + obj + ")";
    // Lists.
  } else if (m == "sort" || m == "reverse") {
    repeating_form(m == "sort" ? "({0}.sort() or {0})" : "({0}.reverse() or {0})", {receiver()}, out);
  } else if (m == "insert") {
    require_count(args, 2, "insert expects two arguments: index and value");
    out += obj + ".insert(" + a(0) + ", " + a(1) + ")";
  } else if (m == "removeAt") {
    require_count(args, 1, "removeAt expects one argument");
    out += obj + ".pop(" + a(0) + ")";
  } else if (m == "extend") {
    require_count(args, 1, "extend expects one argument");
    out += obj + ".extend(" + a(0) + ")";
  } else if (m == "first") {
    out += obj + "[0]";
  } else if (m == "last") {
    out += obj + "[-1]";
  } else if (m == "copy" || m == "pop" || m == "clear") {
    out += obj + "." + m + "()";
    // Lists and dictionaries.
  } else if (m == "is_empty") {
    out += "(len(" + obj + ") == 0)";
  } else if (m == "remove") {
    require_count(args, 1, "remove expects one argument");
    repeating_form(
        "({0}.pop({1}, None) if isinstance({0}, dict) else ({0}.remove({1}) if {1} in {0} else "
        "None))",
        {receiver(), first_arg()}, out);
    // Dictionaries.
  } else if (m == "contains_key") {
    require_count(args, 1, "contains_key expects one argument");
    out += "(" + a(0) + " in " + obj + ")";
  } else if (m == "get") {
    with_args("get");
  } else if (m == "items" || m == "keys" || m == "values") {
    // Lists, as the analyzer types them: a dictionary view can be neither indexed nor sorted.
    out += "list(" + obj + "." + m + "())";
  } else if (m == "size") {
    out += "len(" + obj + ")";
  } else if (m == "merge") {
    require_count(args, 1, "merge expects one argument");
    out += "(" + obj + " | " + a(0) + ")";
  } else if (m == "put") {
    require_count(args, 2, "put expects two arguments");
    out += "(" + obj + ".__setitem__(" + a(0) + ", " + a(1) + ") or None)";
  } else {
    with_args(py_name(m));
  }
}

}  // namespace tavro::codegen::python
