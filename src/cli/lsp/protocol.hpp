// JSON-RPC pieces of the protocol: error codes, the error a handler throws to answer with one, and
// readers of request parameters that answer malformed ones with "invalid params".
#pragma once

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "cli/lsp/text_positions.hpp"

namespace tavro::cli::lsp {

using Json = nlohmann::json;

enum ErrorCode : int {
  kParseError = -32700,
  kInvalidRequest = -32600,
  kMethodNotFound = -32601,
  kInvalidParams = -32602,
  kInternalError = -32603,
  kServerNotInitialized = -32002,
};

// Thrown by a handler: the request is answered with this error.
class RpcError : public std::runtime_error {
 public:
  RpcError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

// The member `name` of the object `value`; RpcError(kInvalidParams) when `value` is no object or
// lacks it.
const Json& member(const Json& value, const char* name);
std::string string_member(const Json& value, const char* name);
int int_member(const Json& value, const char* name);
// params.textDocument.uri
std::string document_uri(const Json& params);
// params.position
LspPosition position_member(const Json& params);

Json to_json(LspPosition position);
Json range_json(LspPosition start, LspPosition end);

// Compact JSON text; bytes that are not UTF-8 (none should reach here) become U+FFFD.
std::string dump(const Json& value);

}  // namespace tavro::cli::lsp
