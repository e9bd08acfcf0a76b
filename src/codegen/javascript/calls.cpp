// Calls: classes created with `new`, built-in functions by the callee's name, member methods by
// the member's name alone (the generator keeps no types), and the generic call.
#include <string>
#include <vector>

#include "codegen/javascript/generator.hpp"
#include "codegen/transpile_error.hpp"

namespace tavro::codegen::javascript {

using namespace tavro::ast;

namespace {

using Texts = std::vector<std::string>;

std::string join(const Texts& texts) {
  std::string out;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out += ", ";
    out += texts[i];
  }
  return out;
}

void expect_count(const Texts& args, std::size_t count, const char* message) {
  if (args.size() != count) throw TranspileError(message);
}

// Several forms repeat the receiver's text (and some an argument's), so those expressions are
// evaluated more than once. Repeating them unchecked would double the text at each level of a
// chain such as `a.last().last().last()`, which grows without bound. Texts of ordinary length are
// repeated as they stand; once one is longer than this, the pieces are bound once to the
// parameters of an arrow function, which also keeps `this`.
constexpr std::size_t kRepeatLimit = 1000;

template <class Form>
std::string with_repeated(const Texts& pieces, Form form) {
  bool long_piece = false;
  for (const auto& piece : pieces) long_piece = long_piece || piece.size() > kRepeatLimit;
  if (!long_piece) return form(pieces);
  Texts names;
  for (std::size_t i = 0; i < pieces.size(); ++i) names.push_back("__tavro_r" + std::to_string(i));
  return "((" + join(names) + ") => " + form(names) + ")(" + join(pieces) + ")";
}

}  // namespace

std::vector<std::string> Generator::argument_texts(const std::vector<Node*>& args) {
  Texts texts;
  texts.reserve(args.size());
  for (const Node* arg : args) texts.push_back(expression(arg));
  return texts;
}

void Generator::call(std::string& out, const FuncCall& node) {
  if (const Var* callee = node.func ? node.func->as<Var>() : nullptr) {
    const Texts args = argument_texts(node.args);
    if (known_classes_.count(callee->name)) {
      out += "new " + js_name(callee->name) + "(" + join(args) + ")";
      return;
    }
    if (builtin_call(out, callee->name, args)) return;
    // A call by name calls a function (a variable is never callable), whatever variable of that
    // name may be in reach.
    out += (callee->_implicit_this ? "this." : "") + js_name(callee->name) + "(" + join(args) + ")";
    return;
  }
  if (const MemberAccess* access = node.func ? node.func->as<MemberAccess>() : nullptr) {
    const std::string obj = expression(access->obj);
    const Texts args = argument_texts(node.args);
    if (member_call(out, obj, access->member, args)) return;
    out += obj + "." + js_name(access->member) + "(" + join(args) + ")";
    return;
  }
  expression(out, node.func);
  out += "(" + join(argument_texts(node.args)) + ")";
}

bool Generator::builtin_call(std::string& out, const std::string& name, const Texts& args) {
  const std::string all = join(args);
  if (name == "print") {
    out += "console.log(" + all + ")";
  } else if (name == "len") {
    // `len` also counts the keys of a dictionary, which has no `length` of its own.
    expect_count(args, 1, "len expects one argument");
    out += "__tavro_len(" + args[0] + ")";
  } else if (name == "input") {
    out += "__tavro_input(" + all + ")";
  } else if (name == "type_of") {
    out += "__tavro_type_of(" + all + ")";
  } else if (name == "str") {
    out += "String(" + all + ")";
  } else if (name == "int") {
    out += "Math.trunc(Number(" + all + "))";
  } else if (name == "float") {
    out += "Number(" + all + ")";
  } else if (name == "bool") {
    out += "Boolean(" + all + ")";
  } else if (name == "abs" || name == "min" || name == "max" || name == "pow" || name == "round" ||
             name == "floor" || name == "ceil" || name == "cos" || name == "sin" || name == "tan" ||
             name == "sqrt") {
    out += "Math." + name + "(" + all + ")";
  } else if (name == "log") {
    // With two arguments, the logarithm of the first to the base of the second.
    if (args.size() == 2) {
      out += "(Math.log(" + args[0] + ") / Math.log(" + args[1] + "))";
    } else {
      out += "Math.log(" + all + ")";
    }
  } else if (name == "random") {
    // A whole number from min to max, both included.
    expect_count(args, 2, "random expects two arguments: min and max");
    out += "(Math.floor(Math.random() * ((" + args[1] + ") - (" + args[0] + ") + 1)) + (" + args[0] + "))";
  } else if (name == "date") {
    // Months are 1-based in the program and 0-based for Date; dates are local midnights.
    expect_count(args, 3, "date expects three arguments: year, month, day");
    out += "new Date(" + args[0] + ", (" + args[1] + ") - 1, " + args[2] + ", 0, 0, 0, 0)";
  } else if (name == "datetime") {
    expect_count(args, 6, "datetime expects six arguments");
    out += "new Date(" + args[0] + ", (" + args[1] + ") - 1, " + args[2] + ", " + args[3] + ", " + args[4] +
           ", " + args[5] + ", 0)";
  } else if (name == "today") {
    expect_count(args, 0, "today expects no arguments");
    out += "(() => { const d = new Date(); d.setHours(0, 0, 0, 0); return d; })()";
  } else if (name == "now") {
    expect_count(args, 0, "now expects no arguments");
    out += "new Date()";
  } else {
    return false;
  }
  return true;
}

bool Generator::member_call(std::string& out, const std::string& obj, const std::string& member,
                            const Texts& args) {
  const std::string& m = member;
  auto a = [&](std::size_t i) -> const std::string& { return args[i]; };
  // `substring` and `slice` read one argument, or two when there are more; a call without any can
  // only be a program method of that name, and is refused rather than written with a hole.
  auto slice_form = [&](const char* message) {
    if (args.empty()) throw TranspileError(message);
    return obj + ".slice(" + a(0) + (args.size() >= 2 ? ", " + a(1) : std::string()) + ")";
  };
  auto one_or_two = [&](const char* method, const char* message) {
    if (args.size() != 1 && args.size() != 2) throw TranspileError(message);
    return obj + "." + method + "(" + join(args) + ")";
  };

  // Strings.
  if (m == "upper") {
    out += obj + ".toUpperCase()";
  } else if (m == "lower") {
    out += obj + ".toLowerCase()";
  } else if (m == "trim") {
    out += obj + ".trim()";
  } else if (m == "ltrim") {
    out += obj + ".trimStart()";
  } else if (m == "rtrim") {
    out += obj + ".trimEnd()";
  } else if (m == "split") {
    expect_count(args, 1, "split expects one argument");
    out += obj + ".split(" + a(0) + ")";
  } else if (m == "join") {
    // The receiver is the separator: the list's own join is called with it.
    expect_count(args, 1, "join expects one argument");
    out += a(0) + ".join(" + obj + ")";
  } else if (m == "replace") {
    // Splitting and joining replaces every occurrence.
    expect_count(args, 2, "replace expects two arguments: old and new");
    out += obj + ".split(" + a(0) + ").join(" + a(1) + ")";
  } else if (m == "pad_left") {
    out += one_or_two("padStart", "pad_left expects one or two arguments");
  } else if (m == "pad_right") {
    out += one_or_two("padEnd", "pad_right expects one or two arguments");
  } else if (m == "count") {
    // The number of occurrences; the empty text occurs once more than the length.
    expect_count(args, 1, "count expects one argument");
    out += with_repeated({obj, a(0)}, [](const Texts& t) {
      return "((" + t[1] + " === \"\") ? (" + t[0] + ".length + 1) : (" + t[0] + ".split(" + t[1] +
             ").length - 1))";
    });
  } else if (m == "repeat") {
    expect_count(args, 1, "repeat expects one argument");
    out += obj + ".repeat(" + a(0) + ")";
  } else if (m == "substring") {
    out += slice_form("substring expects one or two arguments");
  } else if (m == "capitalize") {
    out += with_repeated({obj}, [](const Texts& t) {
      return "(" + t[0] + ".length ? " + t[0] + ".charAt(0).toUpperCase() + " + t[0] +
             ".slice(1).toLowerCase() : " + t[0] + ")";
    });
  } else if (m == "title") {
    out += "(" + obj + R"(.toLowerCase().replace(/\b\w/g, c => c.toUpperCase())))";
  } else if (m == "to_int") {
    out += "Math.trunc(Number(" + obj + "))";
  } else if (m == "to_float") {
    out += "Number(" + obj + ")";
  } else if (m == "to_bool") {
    out += with_repeated({obj}, [](const Texts& t) {
      return "((typeof " + t[0] + R"( === "string") ? ["true", "1", "yes", "y", "on"].includes()" + t[0] +
             ".trim().toLowerCase()) : Boolean(" + t[0] + "))";
    });
  } else if (m == "is_numeric") {
    out += R"((/^[-+]?\d+(\.\d+)?$/.test(String()" + obj + ").trim()))";
  } else if (m == "is_alpha") {
    out += "(/^[A-Za-z]+$/.test(String(" + obj + ")))";
  } else if (m == "is_alnum") {
    out += "(/^[A-Za-z0-9]+$/.test(String(" + obj + ")))";
  } else if (m == "starts_with") {
    expect_count(args, 1, "starts_with expects one argument");
    out += obj + ".startsWith(" + a(0) + ")";
  } else if (m == "ends_with") {
    expect_count(args, 1, "ends_with expects one argument");
    out += obj + ".endsWith(" + a(0) + ")";
  }
  // Strings and lists.
  else if (m == "indexOf") {
    expect_count(args, 1, "indexOf expects one argument");
    out += obj + ".indexOf(" + a(0) + ")";
  } else if (m == "contains") {
    expect_count(args, 1, "contains expects one argument");
    out += obj + ".includes(" + a(0) + ")";
  }
  // Lists.
  else if (m == "sort") {
    out += obj + ".sort()";
  } else if (m == "reverse") {
    out += obj + ".reverse()";
  } else if (m == "slice") {
    out += slice_form("slice expects one or two arguments");
  } else if (m == "append") {
    expect_count(args, 1, "append expects one argument");
    out += obj + ".push(" + a(0) + ")";
  } else if (m == "insert") {
    expect_count(args, 2, "insert expects two arguments");
    out += obj + ".splice(" + a(0) + ", 0, " + a(1) + ")";
  } else if (m == "removeAt") {
    expect_count(args, 1, "removeAt expects one argument");
    out += obj + ".splice(" + a(0) + ", 1)[0]";
  } else if (m == "extend") {
    expect_count(args, 1, "extend expects one argument");
    out += obj + ".push(..." + a(0) + ")";
  } else if (m == "first") {
    out += obj + "[0]";
  } else if (m == "last") {
    out += with_repeated({obj}, [](const Texts& t) { return t[0] + "[" + t[0] + ".length - 1]"; });
  } else if (m == "copy") {
    out += obj + ".slice()";
  } else if (m == "pop") {
    expect_count(args, 0, "pop expects no arguments");
    out += obj + ".pop()";
  }
  // Lists and dictionaries.
  else if (m == "clear") {
    out += with_repeated({obj}, [](const Texts& t) {
      return "(Array.isArray(" + t[0] + ") ? (" + t[0] + ".length = 0) : (() => { for (const __k in " + t[0] +
             ") { if (Object.prototype.hasOwnProperty.call(" + t[0] + ", __k)) delete " + t[0] +
             "[__k]; } })())";
    });
  } else if (m == "remove") {
    // The first equal element of a list, or the key of a dictionary.
    expect_count(args, 1, "remove expects one argument");
    out += with_repeated({obj, a(0)}, [](const Texts& t) {
      return "(Array.isArray(" + t[0] + ") ? (() => { const __i = " + t[0] + ".indexOf(" + t[1] +
             "); if (__i >= 0) " + t[0] + ".splice(__i, 1); })() : delete " + t[0] + "[" + t[1] + "])";
    });
  } else if (m == "is_empty") {
    out += with_repeated({obj}, [](const Texts& t) {
      return "(Array.isArray(" + t[0] + ") ? (" + t[0] + ".length === 0) : (Object.keys(" + t[0] +
             ").length === 0))";
    });
  }
  // Dictionaries.
  else if (m == "contains_key") {
    expect_count(args, 1, "contains_key expects one argument");
    out += "Object.prototype.hasOwnProperty.call(" + obj + ", " + a(0) + ")";
  } else if (m == "get") {
    if (args.size() == 1) {
      out += obj + "[" + a(0) + "]";
    } else if (args.size() == 2) {
      out += with_repeated({obj, a(0)}, [&](const Texts& t) {
        return "(Object.prototype.hasOwnProperty.call(" + t[0] + ", " + t[1] + ") ? " + t[0] + "[" + t[1] +
               "] : " + a(1) + ")";
      });
    } else {
      throw TranspileError("get expects one or two arguments");
    }
  } else if (m == "items") {
    out += "Object.entries(" + obj + ")";
  } else if (m == "size") {
    out += "Object.keys(" + obj + ").length";
  } else if (m == "merge") {
    // A new object in which the argument's entries win.
    expect_count(args, 1, "merge expects one argument");
    out += "({..." + obj + ", ..." + a(0) + "})";
  } else if (m == "put") {
    expect_count(args, 2, "put expects two arguments");
    out += "(" + obj + "[" + a(0) + "] = " + a(1) + ")";
  } else if (m == "keys") {
    out += "Object.keys(" + obj + ")";
  } else if (m == "values") {
    out += "Object.values(" + obj + ")";
  } else {
    return false;
  }
  return true;
}

}  // namespace tavro::codegen::javascript
