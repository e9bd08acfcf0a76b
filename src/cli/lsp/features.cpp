/*
 * Answers hover, go-to-definition and member completion for a cursor position in an open document.
 * Hover and definition locate the tree node under the cursor through `place_at`, which swaps the
 * word there for a marker, reparses, and uses the marker's walk index to pick the node from the
 * latest check's `main_order`. They then read the analyzer's facts for that node, falling back to
 * a search of top-level class declarations for members the facts leave unresolved. Completion
 * instead runs a fresh check of the text with the marker after a dot and lists the members of the
 * receiver's type. Every entry point dereferences `document.positions` without a null test.
 */
#include "cli/lsp/features.hpp"

#include <array>
#include <set>

#include "cli/lsp/symbols.hpp"
#include "cli/lsp/uris.hpp"
#include "cli/source_files.hpp"
#include "frontend/parser.hpp"
#include "semantics/builtins.hpp"

namespace tavro::cli::lsp {

namespace {

using semantics::Fact;
using semantics::Resolution;

// Nodes carry a start position at most (member accesses and `this` none at all, so that messages
// keep their form), so the place under the cursor is found another way: the name there is
// replaced by this marker, the changed text is parsed, and the node that holds the marker is found
// by its index in the tree's walk; the node with the same index in the document's own tree, which
// has the same shape, is the one under the cursor.
constexpr std::string_view kMarker = "__tavro_cursor_marker__";

// The reserved words (the built-in type names are ordinary names).
constexpr std::array<std::string_view, 32> kKeywords = {
    "and",     "break", "case",   "catch",  "class",   "const", "constructor", "continue",
    "default", "dict",  "do",     "else",   "extends", "false", "finally",     "for",
    "func",    "if",    "import", "in",     "let",     "list",  "not",         "null",
    "or",      "print", "return", "switch", "this",    "true",  "try",         "while"};

// Only ASCII letters, digits and underscore count, so any byte outside ASCII ends a word.
bool is_word_byte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

struct Word {
  std::size_t start = 0;
  std::size_t end = 0;
  std::string_view text;
};

// The name at or just before `offset`.
std::optional<Word> word_at(std::string_view text, std::size_t offset) {
  // Scans left and then right from the offset, so a cursor just after a name still finds it: in
  // "foo.bar" at offset 3, start goes to 0 and end stays at 3, giving "foo".
  std::size_t start = offset;
  while (start > 0 && is_word_byte(text[start - 1])) --start;
  std::size_t end = offset;
  while (end < text.size() && is_word_byte(text[end])) ++end;
  // An empty span (cursor between two non-word bytes) or one starting with a digit, such as a
  // number literal, is not a name.
  if (start == end || (text[start] >= '0' && text[start] <= '9')) return std::nullopt;
  return Word{start, end, text.substr(start, end - start)};
}

// Where the marker stands in a parsed tree: the node and, for a parameter, which one.
struct Marked {
  // `index` counts every node the walk visited before this one; `param` is the position of the
  // parameter holding the marker, or -1; `base_class` is set when the marker stands in an
  // `extends` clause.
  std::size_t index = 0;  // in the walk
  ast::Node* node = nullptr;
  int param = -1;
  bool base_class = false;
};

// Records the first parameter whose name is the marker; `marked.param` is left untouched when none
// is.
bool params_hold(const std::vector<ast::Param>& params, Marked& marked) {
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (params[i].name == kMarker) {
      marked.param = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

// Whether the node holds the marker in one of the fields that name something.
bool holds_marker(ast::Node* node, Marked& marked) {
  // Each kind is tested in only one of its naming fields. A constructor has no name of its own, so
  // only its parameters count. For a class, `base_class` is recorded before the name test, so a
  // marker in the class's own name leaves it false.
  if (const auto* var = node->as<ast::Var>()) return var->name == kMarker;
  if (const auto* access = node->as<ast::MemberAccess>()) return access->member == kMarker;
  if (const auto* decl = node->as<ast::VarDecl>()) return decl->name == kMarker;
  if (const auto* func = node->as<ast::FuncDecl>())
    return func->name == kMarker || params_hold(func->params, marked);
  if (const auto* method = node->as<ast::MethodDecl>()) {
    return method->name == kMarker || params_hold(method->params, marked);
  }
  if (const auto* ctor = node->as<ast::ConstructorDecl>()) return params_hold(ctor->params, marked);
  if (const auto* cls = node->as<ast::ClassDecl>()) {
    marked.base_class = cls->base_class == kMarker;
    return cls->name == kMarker || marked.base_class;
  }
  if (const auto* field = node->as<ast::FieldDecl>()) return field->name == kMarker;
  if (const auto* loop = node->as<ast::ForInStmt>()) return loop->var_name == kMarker;
  if (const auto* type = node->as<ast::TypeRef>()) return type->name == kMarker;
  return false;
}

std::optional<Marked> find_marker(ast::Program* program) {
  std::optional<Marked> found;
  std::size_t index = 0;
  ast::walk(program, [&](ast::Node* node) {
    // The counter advances for every node, including those after the match, so an index means the
    // same walk position as in `main_order`. Once `found` is set, `holds_marker` is no longer
    // evaluated.
    const std::size_t here = index++;
    Marked marked;
    if (found || !holds_marker(node, marked)) return;
    marked.index = here;
    marked.node = node;
    found = marked;
  });
  return found;
}

// The node of the document's latest check that the name under the cursor belongs to.
struct Place {
  const ProgramCheck* check = nullptr;
  ast::Node* node = nullptr;
  ast::Node* call = nullptr;  // the call whose callee the node is
  int param = -1;
  bool base_class = false;
  Word word;
};

// Yields nothing without a check that has a main tree and a non-empty walk order, or when the
// position lies outside the text.
std::optional<Place> place_at(Document& document, LspPosition position) {
  if (!document.check || document.check->main == nullptr || document.check->main_order.empty())
    return std::nullopt;
  const std::optional<std::size_t> offset = document.positions->offset_of(position);
  if (!offset) return std::nullopt;
  const std::optional<Word> word = word_at(document.text, *offset);
  if (!word) return std::nullopt;
  // `this` is a reserved word but has a node of its own, so it is the one keyword that passes.
  const bool is_this = word->text == "this";
  for (const std::string_view keyword : kKeywords) {
    if (!is_this && word->text == keyword) return std::nullopt;
  }
  std::string marked_text = document.text;
  marked_text.replace(word->start, word->end - word->start, kMarker);
  // The marked tree lives in this local arena, so `marked->node` is read only before returning;
  // nothing in the returned Place points into it.
  ast::Arena arena;
  ast::Program* marked_tree = nullptr;
  try {
    // Any exception from the parser means no place is reported.
    marked_tree = frontend::parse_source_with_diagnostics(marked_text, arena);
  } catch (...) {
    return std::nullopt;
  }
  const std::optional<Marked> marked = find_marker(marked_tree);
  const auto& order = document.check->main_order;
  // An index past the end of `main_order` means the two trees differ in size.
  if (!marked || marked->index >= order.size()) return std::nullopt;
  ast::Node* node = order[marked->index];
  // Same shape, so the same kind; `this` alone became a name.
  if (node->kind != marked->node->kind && !(is_this && node->is<ast::ThisRef>())) return std::nullopt;
  // The Place points into `document.check`, so it is valid only until that check is replaced.
  Place place{&*document.check, node, nullptr, marked->param, marked->base_class, *word};
  // The walk visits a call and then, at once, its callee.
  if (marked->index > 0 && order[marked->index - 1]->is<ast::FuncCall>())
    place.call = order[marked->index - 1];
  return place;
}

// Searches only the top-level statements of `check.program`, skipping null entries, and returns
// the first class with the name.
const ast::ClassDecl* find_class(const ProgramCheck& check, std::string_view name) {
  if (check.program == nullptr) return nullptr;
  for (const ast::Node* statement : check.program->statements) {
    if (const auto* cls = statement ? statement->as<ast::ClassDecl>() : nullptr; cls && cls->name == name)
      return cls;
  }
  return nullptr;
}

// The field or method `member` of class `name` or of the nearest ancestor that declares it.
std::optional<Fact> class_member(const ProgramCheck& check, const std::string& name,
                                 const std::string& member) {
  // `visited` ends the climb on a cycle such as A extends B and B extends A; the climb also ends
  // when a base class is not found. Within each class, fields are tried before methods, and the
  // nearest class wins.
  std::set<const ast::ClassDecl*> visited;
  for (const ast::ClassDecl* cls = find_class(check, name); cls != nullptr && visited.insert(cls).second;
       cls = cls->base_class ? find_class(check, *cls->base_class) : nullptr) {
    for (const ast::FieldDecl* field : cls->fields) {
      if (field->name == member) return Fact{field, 0, Resolution::field};
    }
    for (const ast::MethodDecl* method : cls->methods) {
      if (method->name == member) return Fact{method, 0, Resolution::method};
    }
  }
  return std::nullopt;
}

// The class that declares what a fact leads to: the class itself, or the class of a field, method
// or constructor; null for anything else.
const ast::ClassDecl* owner_of(const ProgramCheck& check, const Fact& fact) {
  // Finds the owner by comparing pointers against every field, method and constructor of each
  // top-level class, so the cost grows with the whole program.
  const ast::Node* declaration = fact.declaration();
  if (declaration == nullptr) return nullptr;
  if (const auto* cls = declaration->as<ast::ClassDecl>()) return cls;
  if (!declaration->is<ast::FieldDecl>() && !declaration->is<ast::MethodDecl>() &&
      !declaration->is<ast::ConstructorDecl>()) {
    return nullptr;
  }
  if (check.program == nullptr) return nullptr;
  for (const ast::Node* statement : check.program->statements) {
    const auto* cls = statement ? statement->as<ast::ClassDecl>() : nullptr;
    if (cls == nullptr) continue;
    if (cls->constructor == declaration) return cls;
    for (const ast::FieldDecl* field : cls->fields) {
      if (field == declaration) return cls;
    }
    for (const ast::MethodDecl* method : cls->methods) {
      if (method == declaration) return cls;
    }
  }
  return nullptr;
}

// The fact that says what the name under the cursor is: the callee's own, or for a callee (which
// the analyzer does not type by itself) the call's. A member that the analyzer resolved nowhere
// (the target of an assignment) is looked up in the class of its receiver; `scratch` holds that.
const Fact* fact_of(const Place& place, std::optional<Fact>& scratch) {
  // Precedence: the call's fact when it resolved to something, then a member lookup for an
  // unresolved member access, then the node's own fact. The returned pointer may point into
  // `scratch`, so the caller's `scratch` must outlive it.
  const semantics::Facts& facts = place.check->facts;
  const Fact* own = facts.of(place.node);
  if (place.call != nullptr) {
    const Fact* call = facts.of(place.call);
    if (call != nullptr && call->resolution != Resolution::none) return call;
  }
  if ((own == nullptr || own->resolution == Resolution::none) && place.node->is<ast::MemberAccess>()) {
    const auto* access = place.node->as<ast::MemberAccess>();
    // The receiver's type name is used as a class name; for a built-in type no class is found and
    // the node's own fact is returned.
    if (const semantics::TypeInfo* receiver = facts.type_of(access->obj)) {
      scratch = class_member(*place.check, receiver->name, access->member.str());
      if (scratch) return &*scratch;
    }
  }
  return own;
}

// An unknown type displays as "any".
std::string type_text(const semantics::TypeInfo* type) { return type ? type->display() : "any"; }

std::string class_line(const ast::ClassDecl& cls) {
  // Gives for example "class B extends A", or "class A" without a base.
  return "class " + cls.name + (cls.base_class ? " extends " + *cls.base_class : "");
}

// Methods are prefixed with their owner, as in "(method) Point.move(...)". A declaration of any
// other kind yields "".
std::string callable_line(const ast::Node* declaration, const ast::ClassDecl* owner) {
  if (const auto* func = declaration ? declaration->as<ast::FuncDecl>() : nullptr) {
    return "func " + func->name + written_signature(func->params, func->return_type);
  }
  if (const auto* method = declaration ? declaration->as<ast::MethodDecl>() : nullptr) {
    return "(method) " + (owner ? owner->name + "." : std::string()) + method->name +
           written_signature(method->params, method->return_type);
  }
  if (const auto* ctor = declaration ? declaration->as<ast::ConstructorDecl>() : nullptr) {
    return "constructor " + (owner ? owner->name.str() : std::string()) + written_signature(ctor->params, nullptr);
  }
  return "";
}

// What hovering shows for the place, or "" for nothing.
std::string hover_text(const Place& place) {
  // Parameters and base classes are handled before the node kind, because for them `node` is the
  // enclosing function or class rather than the name itself.
  const semantics::Facts& facts = place.check->facts;
  ast::Node* node = place.node;
  const std::string name(place.word.text);
  if (place.param >= 0) {
    const std::vector<ast::Param>* params = nullptr;
    if (auto* func = node->as<ast::FuncDecl>()) params = &func->params;
    if (auto* method = node->as<ast::MethodDecl>()) params = &method->params;
    if (auto* ctor = node->as<ast::ConstructorDecl>()) params = &ctor->params;
    if (params == nullptr || static_cast<std::size_t>(place.param) >= params->size()) return "";
    return name + ": " + written_type((*params)[static_cast<std::size_t>(place.param)].type);
  }
  if (place.base_class) {
    const ast::ClassDecl* base = find_class(*place.check, name);
    return base ? class_line(*base) : "";
  }
  switch (node->kind) {
    case ast::NodeKind::VarDecl: {
      // A written annotation wins over the type inferred for the initializer.
      const auto* decl = node->as<ast::VarDecl>();
      const std::string type =
          decl->type_ref ? written_type(decl->type_ref) : type_text(facts.type_of(decl->value));
      return std::string(decl->is_const ? "const " : "") + name + ": " + type;
    }
    case ast::NodeKind::FieldDecl:
      return "(field) " + name + ": " + written_type(node->as<ast::FieldDecl>()->type_ref);
    case ast::NodeKind::FuncDecl:
    case ast::NodeKind::MethodDecl:
      return callable_line(node, nullptr);
    case ast::NodeKind::ClassDecl:
      return class_line(*node->as<ast::ClassDecl>());
    case ast::NodeKind::TypeRef: {
      const ast::ClassDecl* cls = find_class(*place.check, name);
      return cls ? class_line(*cls) : name;
    }
    case ast::NodeKind::ForInStmt: {
      // For a list or dict, the loop variable shows the first type argument; a string iterates as
      // string; anything else is shown as "any".
      const semantics::TypeInfo* iterable = facts.type_of(node->as<ast::ForInStmt>()->iterable);
      if (iterable == nullptr) return "";
      if (iterable->name == "list" || iterable->name == "dict") {
        return name + ": " + (iterable->args.empty() ? std::string("any") : iterable->args.front()->display());
      }
      return name + ": " + (iterable->name == "string" ? "string" : "any");
    }
    default:
      break;
  }
  std::optional<Fact> scratch;
  const Fact* fact = fact_of(place, scratch);
  if (fact == nullptr) return "";
  // The result type of the call, appended after built-in names; it is null when the name is not a
  // callee.
  const semantics::TypeInfo* call_type = place.call ? facts.type_of(place.call) : nullptr;
  switch (fact->resolution) {
    case Resolution::function:
    case Resolution::method:
      return callable_line(fact->declaration(), owner_of(*place.check, *fact));
    case Resolution::construction:
    case Resolution::class_name:
      // A construction or class-name fact with no owning class falls through to the generic "name:
      // type" line below.
      if (const ast::ClassDecl* owner = owner_of(*place.check, *fact)) return class_line(*owner);
      break;
    case Resolution::builtin_function:
      return "(built-in) " + name + "(...)" + (call_type ? ": " + call_type->display() : std::string());
    case Resolution::builtin_method: {
      const ast::Node* receiver =
          node->is<ast::MemberAccess>() ? node->as<ast::MemberAccess>()->obj : nullptr;
      const std::string owner = receiver ? type_text(facts.type_of(receiver)) + "." : std::string();
      return "(built-in method) " + owner + name + "(...)" +
             (call_type ? ": " + call_type->display() : std::string());
    }
    case Resolution::field: {
      // The analyzer's type for the field wins over its written annotation, which wins over "any".
      const auto* field = fact->declaration() ? fact->declaration()->as<ast::FieldDecl>() : nullptr;
      const std::string type = facts.type(*fact) ? facts.type(*fact)->display()
                               : field    ? written_type(field->type_ref)
                                          : "any";
      const ast::ClassDecl* owner = owner_of(*place.check, *fact);
      return "(field) " + (owner ? owner->name + "." : std::string()) + name + ": " + type;
    }
    case Resolution::variable:
    case Resolution::none:
      break;
  }
  // Variables, unresolved names and the cases that fell through end here; a `this` reference gets
  // the word "this" as its label.
  if (node->is<ast::ThisRef>()) return "this: " + type_text(facts.type(*fact));
  return name + ": " + type_text(facts.type(*fact));
}

// The text and address of a file of a check, from the editor's buffer when it is open.
struct FileText {
  std::string uri;
  std::string text;
};

// File 0 is the document being checked. Other files come from `check.files` by canonical path: an
// open editor buffer is preferred over the disk so unsaved edits count, and a failed read yields
// nothing.
std::optional<FileText> file_text(const ProgramCheck& check, std::uint16_t file, Document& document,
                                  DocumentStore& documents) {
  if (file == 0) return FileText{document.uri, document.text};
  if (file >= check.files.size()) return std::nullopt;
  const std::string& key = check.files[file];
  if (const Document* open = documents.find_by_key(key)) return FileText{open->uri, open->text};
  try {
    return FileText{uri_of_path(key), read_source(key)};
  } catch (...) {
    return std::nullopt;
  }
}

// The range of `name` where a declaration stands: at the node's position, or for a parameter the
// first appearance of the name as a whole word after it.
Json location_of(const ProgramCheck& check, const ast::Node* declaration, std::string_view name,
                 bool parameter, Document& document, DocumentStore& documents) {
  // Declarations without a position yield JSON null.
  if (declaration == nullptr || !declaration->has_position()) return nullptr;
  const std::optional<FileText> file = file_text(check, declaration->file, document, documents);
  if (!file) return nullptr;
  const TextPositions positions(file->text);
  // The node's line and column are in the tool's own convention, hence `offset_of_tool`.
  std::size_t start = positions.offset_of_tool(*declaration->line, *declaration->column);
  // A parameter shares its function's position, so the name is searched after it. In `func add(a,
  // b)`, searching for "a" first meets the "a" of "add", which is rejected because "d" follows it,
  // and then the parameter. With no whole-word match, the start stays at the node's position.
  if (parameter) {
    const std::string_view text = file->text;
    for (std::size_t at = text.find(name, start); at != std::string_view::npos;
         at = text.find(name, at + 1)) {
      const bool whole = (at == 0 || !is_word_byte(text[at - 1])) &&
                         (at + name.size() >= text.size() || !is_word_byte(text[at + name.size()]));
      if (whole && at > start) {
        start = at;
        break;
      }
    }
  }
  // The end is clamped so a name that would run past the text stays inside it.
  const std::size_t end = std::min(file->text.size(), start + name.size());
  return Json{{"uri", file->uri},
              {"range", range_json(positions.position_of(start), positions.position_of(end))}};
}

// Gives the name a node declares, or "" for nodes that declare none, constructors included.
// `definition` uses it to tell whether the cursor is already on a declaration.
std::string declared_name(const ast::Node* node) {
  if (const auto* n = node->as<ast::VarDecl>()) return n->name.str();
  if (const auto* n = node->as<ast::FuncDecl>()) return n->name.str();
  if (const auto* n = node->as<ast::MethodDecl>()) return n->name.str();
  if (const auto* n = node->as<ast::ClassDecl>()) return n->name.str();
  if (const auto* n = node->as<ast::FieldDecl>()) return n->name.str();
  if (const auto* n = node->as<ast::ForInStmt>()) return n->var_name.str();
  if (const auto* n = node->as<ast::TryCatchStmt>()) return n->catch_var.str();
  return "";
}

// Checks whether any parameter of a function, method or constructor has the name; other kinds
// never match.
bool declares_parameter(const ast::Node* node, std::string_view name) {
  const std::vector<ast::Param>* params = nullptr;
  if (const auto* func = node->as<ast::FuncDecl>()) params = &func->params;
  if (const auto* method = node->as<ast::MethodDecl>()) params = &method->params;
  if (const auto* ctor = node->as<ast::ConstructorDecl>()) params = &ctor->params;
  if (params == nullptr) return false;
  for (const auto& param : *params) {
    if (param.name == name) return true;
  }
  return false;
}

// The members a value of class `cls` has: its own first, then those it inherits that it does not
// override.
void add_class_members(const ProgramCheck& check, const ast::ClassDecl* cls, Json& items) {
  // `seen` spans the whole hierarchy, so a subclass member hides an inherited one with the same
  // name. It is shared by fields and methods, so a field hides a method with its name. Kinds 5 and
  // 2 are the protocol's Field and Method completion kinds.
  std::set<std::string> seen;
  std::set<const ast::ClassDecl*> visited;
  for (; cls != nullptr && visited.insert(cls).second;
       cls = cls->base_class ? find_class(check, *cls->base_class) : nullptr) {
    for (const ast::FieldDecl* field : cls->fields) {
      if (!seen.insert(field->name.str()).second) continue;
      items.push_back(Json{{"label", field->name},
                           {"kind", 5},
                           {"detail", written_type(field->type_ref) + " (" + cls->name + ")"}});
    }
    for (const ast::MethodDecl* method : cls->methods) {
      if (!seen.insert(method->name.str()).second) continue;
      items.push_back(
          Json{{"label", method->name},
               {"kind", 2},
               {"detail", written_signature(method->params, method->return_type) + " (" + cls->name + ")"}});
    }
  }
}

// `receivers` is a bit set of receiver types; free functions are skipped, and a row is listed when
// it shares a bit with `receiver`.
void add_builtin_members(std::uint8_t receiver, const std::string& type, Json& items) {
  for (const semantics::Builtin& row : semantics::builtins()) {
    if (row.is_function() || (row.receivers & receiver) == 0) continue;
    items.push_back(
        Json{{"label", std::string(row.name)}, {"kind", 2}, {"detail", "built-in method of " + type}});
  }
}

}  // namespace

// The text is wrapped in a fenced block tagged "tavro", and the range covers the word under the
// cursor.
Json hover(Document& document, LspPosition position, DocumentStore&) {
  const std::optional<Place> place = place_at(document, position);
  if (!place) return nullptr;
  const std::string text = hover_text(*place);
  if (text.empty()) return nullptr;
  return Json{{"contents", {{"kind", "markdown"}, {"value", "```tavro\n" + text + "\n```"}}},
              {"range", range_json(document.positions->position_of(place->word.start),
                                   document.positions->position_of(place->word.end))}};
}

// Base-class names and type references lead to the top-level class with the word as its name.
Json definition(Document& document, LspPosition position, DocumentStore& documents) {
  const std::optional<Place> place = place_at(document, position);
  if (!place) return nullptr;
  const ProgramCheck& check = *place->check;
  const std::string name(place->word.text);
  ast::Node* node = place->node;
  if (place->base_class || node->is<ast::TypeRef>()) {
    return location_of(check, find_class(check, name), name, false, document, documents);
  }
  if (place->param >= 0 || !declared_name(node).empty()) {
    // On a declaration already: it is its own definition.
    return location_of(check, node, name, place->param >= 0, document, documents);
  }
  std::optional<Fact> scratch;
  const Fact* fact = fact_of(*place, scratch);
  if (fact == nullptr) return nullptr;
  const ast::Node* declaration = fact->declaration();
  // A constructor fact leads to the class that owns the constructor.
  if (declaration != nullptr && declaration->is<ast::ConstructorDecl>()) declaration = owner_of(*place->check, *fact);
  if (declaration == nullptr) return nullptr;
  // A parameter leads to the function that declares it; the name is found in its header.
  const bool parameter = declared_name(declaration) != name && declares_parameter(declaration, name);
  const std::string shown = parameter ? name : declared_name(declaration);
  // When the declaration has no name of its own, the word under the cursor is searched instead.
  return location_of(check, declaration, shown.empty() ? name : shown, parameter, document, documents);
}

// Only a member being typed right after a dot is completed. In "p.na", start backs up to "n", the
// byte before it must be ".", and end extends over the rest of the word when the cursor is
// mid-word.
Json completion(Document& document, LspPosition position, DocumentStore& documents) {
  Json items = Json::array();
  const std::optional<std::size_t> offset = document.positions->offset_of(position);
  if (!offset) return items;
  const std::string_view text = document.text;
  std::size_t start = *offset;
  while (start > 0 && is_word_byte(text[start - 1])) --start;
  if (start == 0 || text[start - 1] != '.') return items;
  std::size_t end = *offset;
  while (end < text.size() && is_word_byte(text[end])) ++end;
  // The text with the marker for the member being typed; the statement is often unfinished, so a
  // closing ";" is tried too.
  const OpenFileReader open_files = [&documents](const std::string& key) -> std::optional<std::string> {
    const Document* open = documents.find_by_key(key);
    return open ? std::optional<std::string>(open->text) : std::nullopt;
  };
  // The text is tried as written, then with ";" after the marker. A try whose check has no main
  // tree moves on to the next one.
  for (const std::string_view tail : {std::string_view(""), std::string_view(";")}) {
    std::string marked(text);
    marked.replace(start, end - start, std::string(kMarker) + std::string(tail));
    ProgramCheck check = check_program(marked, document.path, DiskSources(), open_files);
    if (check.main == nullptr) continue;
    const ast::MemberAccess* access = nullptr;
    // When several accesses hold the marker, the last one visited is used.
    ast::walk(check.main, [&](ast::Node* node) {
      if (auto* candidate = node->as<ast::MemberAccess>(); candidate && candidate->member == kMarker)
        access = candidate;
    });
    // Once a try produced a tree, its answer stands, even an empty one; the ";" variant is not
    // tried then.
    if (access == nullptr) return items;
    const semantics::TypeInfo* type = check.facts.type_of(access->obj);
    if (type == nullptr) return items;
    // A class with the type's name takes precedence over the built-in types.
    if (const ast::ClassDecl* cls = find_class(check, type->name)) {
      add_class_members(check, cls, items);
    } else if (type->name == "string") {
      add_builtin_members(semantics::STRING_RECEIVER, "string", items);
    } else if (type->name == "list") {
      add_builtin_members(semantics::LIST_RECEIVER, type->display(), items);
    } else if (type->name == "dict") {
      add_builtin_members(semantics::DICT_RECEIVER, type->display(), items);
    }
    return items;
  }
  return items;
}

}  // namespace tavro::cli::lsp
