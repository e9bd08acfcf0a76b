/*
 * Reads request parameters out of parsed JSON and builds the position and range objects that
 * replies carry. Every reader goes through member, so a missing member, a holder that is not an
 * object, or a value of the wrong type becomes RpcError(kInvalidParams), which a request handler
 * answers as an error instead of failing.
 */
#include "cli/lsp/protocol.hpp"

#include <limits>

namespace tavro::cli::lsp {

const Json& member(const Json& value, const char* name) {
  if (!value.is_object())
    throw RpcError(kInvalidParams, std::string("expected an object holding '") + name + "'");
  const auto found = value.find(name);
  if (found == value.end()) throw RpcError(kInvalidParams, std::string("missing '") + name + "'");
  return *found;
}

std::string string_member(const Json& value, const char* name) {
  const Json& found = member(value, name);
  if (!found.is_string()) throw RpcError(kInvalidParams, std::string("'") + name + "' must be a string");
  return found.get<std::string>();
}

int int_member(const Json& value, const char* name) {
  const Json& found = member(value, name);
  if (!found.is_number_integer())
    throw RpcError(kInvalidParams, std::string("'") + name + "' must be an integer");
  // Reading the value as 64 bits first means a value such as 3000000000 is refused as out of
  // range, rather than wrapping when it is narrowed to int.
  const auto number = found.get<std::int64_t>();
  if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
    throw RpcError(kInvalidParams, std::string("'") + name + "' is out of range");
  }
  return static_cast<int>(number);
}

std::string document_uri(const Json& params) { return string_member(member(params, "textDocument"), "uri"); }

LspPosition position_member(const Json& params) {
  const Json& position = member(params, "position");
  return LspPosition{int_member(position, "line"), int_member(position, "character")};
}

Json to_json(LspPosition position) {
  return Json{{"line", position.line}, {"character", position.character}};
}

Json range_json(LspPosition start, LspPosition end) {
  return Json{{"start", to_json(start)}, {"end", to_json(end)}};
}

// An indent of -1 gives one line with no indentation; the replace handler keeps dump from throwing
// on bytes that are not valid UTF-8.
std::string dump(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace tavro::cli::lsp
