/*
 * Runs a language server over two descriptors. Framed messages are read, parsed and split into
 * requests, which always get an answer, and notifications, which never do; both are gated by the
 * initialize/shutdown phase. Edits only set a document's due time, and each turn of the run loop
 * checks the documents that are due, then waits for input no longer than the time until the next
 * due check, which debounces typing. Each check's errors and warnings are stored under the checked
 * document and the URI they belong to. For any URI, they are merged across all checks,
 * de-duplicated, and sent only when the result differs from what was last sent.
 */
#include "cli/lsp/server.hpp"

#include <algorithm>
#include <csignal>
#include <map>
#include <set>

#include "build/builtin_name_warnings.hpp"
#include "build/located_diagnostics.hpp"
#include "cli/lsp/documents.hpp"
#include "cli/lsp/features.hpp"
#include "cli/lsp/formatting.hpp"
#include "cli/lsp/framing.hpp"
#include "cli/lsp/protocol.hpp"
#include "cli/lsp/symbols.hpp"
#include "cli/lsp/uris.hpp"

namespace tavro::cli::lsp {

namespace {

// How long the server waits after a change before checking, so that typing is not slowed by a
// check per keystroke. A client may set it with initializationOptions.debounceMilliseconds.
constexpr int kDefaultDebounceMs = 200;

class Server {
 public:
  Server(int input_fd, int output_fd) : reader_(input_fd), output_fd_(output_fd) {}
  int run();

 private:
  // Waiting lasts until initialize succeeds and ShutDown starts with a shutdown request; only in
  // Running are requests other than initialize answered and notifications other than exit acted
  // on.
  enum class Phase { kWaiting, kRunning, kShutDown };

  void handle(const std::string& body);
  void dispatch_request(const Json& id, const std::string& method, const Json& params);
  void dispatch_notification(const std::string& method, const Json& params);
  Json answer(const std::string& method, const Json& params);

  void send(const Json& message);
  void reply(const Json& id, Json result) {
    send(Json{{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}});
  }
  void reply_error(const Json& id, int code, const std::string& message) {
    send(Json{{"jsonrpc", "2.0"}, {"id", id}, {"error", Json{{"code", code}, {"message", message}}}});
  }

  Json initialize(const Json& params);
  void did_open(const Json& params);
  void did_change(const Json& params);
  void did_close(const Json& params);

  // Schedules a check of `document` and of every open document whose last check read it.
  void schedule(Document& document, int delay_ms);
  void schedule_dependents(const std::string& key, int delay_ms);
  // Checks every document whose time has come; returns the wait until the next one (-1: none).
  int run_due_checks();
  // Checks `document` now if its check is older than its text.
  void check_now(Document& document);
  void publish_check(Document& document);
  void publish(const std::string& uri);
  // The document of a request, checked up to date; null when it is not open.
  Document* current(const Json& params);

  MessageReader reader_;
  int output_fd_;
  // Set once a write fails; from then on send drops every message and run stops at its next turn.
  bool output_closed_ = false;
  Phase phase_ = Phase::kWaiting;
  bool exit_requested_ = false;
  int debounce_ms_ = kDefaultDebounceMs;
  DocumentStore documents_;
  // Diagnostics by publishing document, then by the URI they belong to: a document's check may
  // report an error inside a file it imports, and several checks may report on one file.
  std::map<std::string, std::map<std::string, Json>> contributions_;
  // The exact JSON text last sent for each URI, so publish can skip a notification whose
  // diagnostics are unchanged.
  std::map<std::string, std::string> last_published_;
};

void Server::send(const Json& message) {
  if (output_closed_) return;
  if (!write_message(output_fd_, dump(message))) output_closed_ = true;
}

int Server::run() {
  for (;;) {
    // The time until the next scheduled check bounds how long the read may wait; a kTimeout turn
    // just loops back so that check can run.
    const int wait = run_due_checks();
    if (exit_requested_ || output_closed_) break;
    std::string body;
    const MessageReader::Status status = reader_.next(body, wait);
    switch (status) {
      case MessageReader::Status::kMessage:
        handle(body);
        break;
      case MessageReader::Status::kBadHeader:
        // The header could not be read, so no id is known and the error is sent with a null id.
        reply_error(nullptr, kParseError, "Message header without a valid Content-Length");
        break;
      case MessageReader::Status::kTooLarge:
        reply_error(nullptr, kInvalidRequest, "Message too large; skipped");
        break;
      case MessageReader::Status::kTimeout:
        break;
      case MessageReader::Status::kClosed:
        // Closed input ends the server with status 0 only if shutdown came first.
        return phase_ == Phase::kShutDown ? 0 : 1;
    }
    if (exit_requested_) break;
  }
  return phase_ == Phase::kShutDown ? 0 : 1;
}

void Server::handle(const std::string& body) {
  Json message;
  try {
    message = Json::parse(body);
  } catch (const Json::exception& e) {
    reply_error(nullptr, kParseError, std::string("Malformed JSON: ") + e.what());
    return;
  }
  if (!message.is_object()) {
    reply_error(nullptr, kInvalidRequest, "A message must be a JSON object");
    return;
  }
  const auto id = message.find("id");
  const auto method = message.find("method");
  const bool has_id = id != message.end();
  // Ids that are floats, booleans, objects or arrays are refused before dispatch; a null id is
  // accepted and still makes the message a request.
  if (has_id && !id->is_number_integer() && !id->is_string() && !id->is_null()) {
    reply_error(nullptr, kInvalidRequest, "A request id must be a number or a string");
    return;
  }
  if (method == message.end()) {
    // A response to a request of ours (the server sends none that need one): nothing to do.
    if (has_id && (message.contains("result") || message.contains("error"))) return;
    reply_error(has_id ? *id : Json(nullptr), kInvalidRequest, "A message needs a method");
    return;
  }
  if (!method->is_string()) {
    reply_error(has_id ? *id : Json(nullptr), kInvalidRequest, "A method must be a string");
    return;
  }
  const auto params_found = message.find("params");
  // Missing params become an empty object so handlers can look members up; params that are present
  // but not an object are still refused later by member.
  const Json params = params_found == message.end() ? Json::object() : *params_found;
  // Any id, even a null one, makes the message a request that needs an answer.
  if (has_id) {
    dispatch_request(*id, method->get<std::string>(), params);
  } else {
    dispatch_notification(method->get<std::string>(), params);
  }
}

void Server::dispatch_request(const Json& id, const std::string& method, const Json& params) {
  // The Waiting test comes first, so before initialize even shutdown is answered as not
  // initialized.
  if (phase_ == Phase::kWaiting && method != "initialize") {
    reply_error(id, kServerNotInitialized, "The server is not initialized");
    return;
  }
  if (phase_ == Phase::kShutDown) {
    reply_error(id, kInvalidRequest, "The server is shutting down");
    return;
  }
  try {
    reply(id, answer(method, params));
  } catch (const RpcError& e) {
    reply_error(id, e.code(), e.what());
  } catch (const Json::exception& e) {
    reply_error(id, kInvalidParams, e.what());
  } catch (const std::exception& e) {
    reply_error(id, kInternalError, e.what());
  } catch (...) {
    reply_error(id, kInternalError, "unknown failure");
  }
}

Json Server::answer(const std::string& method, const Json& params) {
  if (method == "initialize") {
    if (phase_ != Phase::kWaiting) throw RpcError(kInvalidRequest, "The server is already initialized");
    return initialize(params);
  }
  if (method == "shutdown") {
    // Only the phase changes here; the loop keeps reading until exit or closed input, and later
    // requests are refused.
    phase_ = Phase::kShutDown;
    return nullptr;
  }
  if (method == "textDocument/documentSymbol") {
    Document* document = current(params);
    if (document == nullptr || !document->check || document->check->main == nullptr) return Json::array();
    return document_symbols(*document->check->main, *document->positions);
  }
  if (method == "textDocument/hover") {
    // The position is read before the document is looked up, so a malformed position is answered
    // as invalid params even for a document that is not open.
    const LspPosition position = position_member(params);
    Document* document = current(params);
    return document ? hover(*document, position, documents_) : Json(nullptr);
  }
  if (method == "textDocument/definition") {
    const LspPosition position = position_member(params);
    Document* document = current(params);
    return document ? definition(*document, position, documents_) : Json(nullptr);
  }
  if (method == "textDocument/completion") {
    const LspPosition position = position_member(params);
    Document* document = current(params);
    return document ? completion(*document, position, documents_) : Json::array();
  }
  if (method == "textDocument/formatting") {
    Document* document = current(params);
    return document ? formatting_edits(*document) : Json(nullptr);
  }
  throw RpcError(kMethodNotFound, "Unknown method: " + method);
}

void Server::dispatch_notification(const std::string& method, const Json& params) {
  if (method == "exit") {
    exit_requested_ = true;
    return;
  }
  if (phase_ != Phase::kRunning) return;
  // A malformed notification cannot be answered; it is dropped.
  try {
    if (method == "textDocument/didOpen") {
      did_open(params);
    } else if (method == "textDocument/didChange") {
      did_change(params);
    } else if (method == "textDocument/didClose") {
      did_close(params);
    } else if (method == "workspace/didChangeWatchedFiles") {
      // A change on disk may reach any open document through its imports, so every open document
      // is rescheduled.
      for (auto& [uri, document] : documents_.all()) schedule(*document, debounce_ms_);
    }
  } catch (const std::exception&) {
  }
}

Json Server::initialize(const Json& params) {
  if (params.is_object()) {
    const auto options = params.find("initializationOptions");
    if (options != params.end() && options->is_object()) {
      const auto debounce = options->find("debounceMilliseconds");
      if (debounce != options->end() && debounce->is_number_integer()) {
        // Out-of-range values are clamped, not refused: 50000 becomes 10000 and -5 becomes 0.
        debounce_ms_ = static_cast<int>(std::clamp<std::int64_t>(debounce->get<std::int64_t>(), 0, 10000));
      }
    }
  }
  phase_ = Phase::kRunning;
  // A change kind of 1 asks for whole-text changes, so did_change usually gets one change with no
  // range.
  return Json{{"capabilities",
               {{"positionEncoding", "utf-16"},
                {"textDocumentSync", {{"openClose", true}, {"change", 1}, {"save", false}}},
                {"hoverProvider", true},
                {"definitionProvider", true},
                {"documentSymbolProvider", true},
                {"documentFormattingProvider", true},
                {"completionProvider", {{"triggerCharacters", Json::array({"."})}}}}},
              {"serverInfo", {{"name", "tavro"}}}};
}

void Server::did_open(const Json& params) {
  const Json& item = member(params, "textDocument");
  const std::string uri = string_member(item, "uri");
  const std::string text = string_member(item, "text");
  const Json& version = member(item, "version");
  // A version that is not an integer is stored as 0; a delay of 0 makes the check run on the next
  // loop turn.
  Document* document = documents_.open(uri, version.is_number_integer() ? version.get<int>() : 0, text);
  schedule(*document, 0);
  // Open documents whose last check imported this file are rechecked, because they now read the
  // editor's text for it instead of the disk.
  if (!document->key.empty()) schedule_dependents(document->key, debounce_ms_);
}

void Server::did_change(const Json& params) {
  Document* document = documents_.find(document_uri(params));
  if (document == nullptr) return;
  const Json& changes = member(params, "contentChanges");
  if (!changes.is_array()) throw RpcError(kInvalidParams, "'contentChanges' must be an array");
  // Changes are applied to a copy, so a malformed change that throws partway through leaves the
  // document unchanged.
  std::string text = document->text;
  for (const Json& change : changes) {
    const std::string replacement = string_member(change, "text");
    const auto range = change.find("range");
    if (range == change.end()) {
      text = replacement;
      continue;
    }
    // A client that sends ranges anyway: apply them to the text as it stands.
    const TextPositions positions(text);
    const Json& start = member(*range, "start");
    const Json& end = member(*range, "end");
    // A position before the first line or past the last maps to the end of the text, and ranges
    // given backwards are swapped; for instance, on "abcdefg" the range 0:2 to 0:5 replaces "cde".
    std::size_t from =
        positions.offset_of(LspPosition{int_member(start, "line"), int_member(start, "character")})
            .value_or(text.size());
    std::size_t to = positions.offset_of(LspPosition{int_member(end, "line"), int_member(end, "character")})
                         .value_or(text.size());
    if (to < from) std::swap(from, to);
    text.replace(from, to - from, replacement);
  }
  const Json& item = member(params, "textDocument");
  const auto version = item.find("version");
  if (version != item.end() && version->is_number_integer()) document->version = version->get<int>();
  document->set_text(text);
  schedule(*document, debounce_ms_);
  if (!document->key.empty()) schedule_dependents(document->key, debounce_ms_);
}

void Server::did_close(const Json& params) {
  const std::string uri = document_uri(params);
  Document* document = documents_.find(uri);
  if (document == nullptr) return;
  // The key is copied because closing the document may destroy it.
  const std::string key = document->key;
  documents_.close(uri);
  const auto contributed = contributions_.find(uri);
  // The closed document's own URI and each URI its check reported on are republished; because its
  // contributions are erased first, those lists no longer hold its diagnostics.
  std::set<std::string> targets{uri};
  if (contributed != contributions_.end()) {
    for (const auto& [target, diagnostics] : contributed->second) targets.insert(target);
    contributions_.erase(contributed);
  }
  for (const auto& target : targets) publish(target);
  // Documents that import the closed one read it from disk now.
  if (!key.empty()) schedule_dependents(key, debounce_ms_);
}

void Server::schedule(Document& document, int delay_ms) {
  // Each call replaces the earlier due time, so a run of edits keeps pushing the check back by the
  // debounce delay until typing pauses.
  const auto when = Clock::now() + std::chrono::milliseconds(delay_ms);
  document.due = when;
}

void Server::schedule_dependents(const std::string& key, int delay_ms) {
  for (auto& [uri, other] : documents_.all()) {
    // The document itself is skipped, and so is any document that has never been checked, since it
    // has no list of dependencies yet.
    if (other->key == key || !other->check) continue;
    const auto& dependencies = other->check->dependencies;
    if (std::find(dependencies.begin(), dependencies.end(), key) != dependencies.end())
      schedule(*other, delay_ms);
  }
}

int Server::run_due_checks() {
  const auto now = Clock::now();
  std::optional<Clock::time_point> next;
  std::vector<Document*> ready;
  for (auto& [uri, document] : documents_.all()) {
    if (!document->due) continue;
    // All due documents are collected before any check runs; the earliest time still in the future
    // becomes the next wait.
    if (*document->due <= now) {
      ready.push_back(document.get());
    } else if (!next || *document->due < *next) {
      next = document->due;
    }
  }
  for (Document* document : ready) {
    document->due.reset();
    // A version of -1 can never match, so check_now always rechecks, even when the text is
    // unchanged but a file it imports has changed.
    document->checked_version = -1;
    check_now(*document);
  }
  if (!next) return -1;
  const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(*next - Clock::now()).count();
  // duration_cast truncates, so 4.6 ms left gives 4, plus 1 makes 5; without the extra millisecond
  // the read could end just before the check is due.
  return wait > 0 ? static_cast<int>(wait) + 1 : 0;
}

void Server::check_now(Document& document) {
  // Skipped only when a check exists, it covers the current version and no later check is
  // scheduled.
  if (document.check && document.checked_version == document.version && !document.due) return;
  document.due.reset();
  // Imports of open files are read from the editor's text for them, not from disk.
  const OpenFileReader open_files = [this](const std::string& key) -> std::optional<std::string> {
    const Document* open = documents_.find_by_key(key);
    return open ? std::optional<std::string>(open->text) : std::nullopt;
  };
  document.check.reset();
  document.check = check_program(document.text, document.path, DiskSources(), open_files, true);
  document.checked_version = document.version;
  publish_check(document);
}

void Server::publish_check(Document& document) {
  std::map<std::string, Json> targets;
  const ProgramCheck& check = *document.check;
  // A non-empty failure_file means the error lies in another file: the diagnostics go to that
  // file's URI, and their positions are worked out from failure_text, not from this document.
  if (check.failure) {
    std::string target = document.uri;
    std::optional<TextPositions> other_positions;
    const TextPositions* positions = document.positions.get();
    if (!check.failure_file.empty()) {
      const Document* open = documents_.find_by_key(check.failure_file);
      target = open ? open->uri : uri_of_path(check.failure_file);
      other_positions.emplace(check.failure_text);
      positions = &*other_positions;
    }
    Json list = Json::array();
    for (const build::LocatedDiagnostic& diagnostic : build::located_diagnostics(check.failure, positions->text())) {
      LspPosition start;
      LspPosition end;
      if (diagnostic.line && diagnostic.column) {
        start = positions->from_tool(*diagnostic.line, *diagnostic.column);
        end =
            diagnostic.end_line ? positions->from_tool(*diagnostic.end_line, *diagnostic.end_column) : start;
      }
      list.push_back(Json{{"range", range_json(start, end)},
                          {"severity", 1},
                          {"source", "tavro"},
                          {"code", diagnostic.kind},
                          {"message", diagnostic.message}});
    }
    targets[target] = std::move(list);
  }
  // Declarations named like a built-in function, whatever else the check found.
  if (check.main != nullptr) {
    for (const build::BuiltinNameWarning& warning : build::builtin_name_warnings(check.main, document.positions->text())) {
      const LspPosition start = document.positions->from_tool(warning.line, warning.column);
      const LspPosition end = document.positions->from_tool(warning.line, warning.end_column);
      // Warnings always belong to this document, and the list may already hold its errors.
      Json& list = targets[document.uri];
      if (list.is_null()) list = Json::array();
      list.push_back(Json{{"range", range_json(start, end)},
                          {"severity", 2},
                          {"source", "tavro"},
                          {"code", "builtin_name"},
                          {"message", warning.message}});
    }
  }
  // Affected URIs are this document, each URI it reported on last time and each one it reports on
  // now, so a file that no longer gets diagnostics from it is republished without them.
  std::set<std::string> affected{document.uri};
  for (const auto& [target, diagnostics] : contributions_[document.uri]) affected.insert(target);
  for (const auto& [target, diagnostics] : targets) affected.insert(target);
  contributions_[document.uri] = std::move(targets);
  for (const auto& target : affected) {
    // Forgetting the last text sent for the document itself makes every check publish it again, so
    // the client gets the new version even when the diagnostics are the same.
    if (target == document.uri) last_published_.erase(target);
    publish(target);
  }
}

void Server::publish(const std::string& uri) {
  Json diagnostics = Json::array();
  std::set<std::string> seen;
  // Lists from every publishing document are merged; diagnostics are de-duplicated by their JSON
  // text, so two importers that report the same error in one file show it once.
  for (const auto& [publisher, targets] : contributions_) {
    const auto found = targets.find(uri);
    if (found == targets.end()) continue;
    for (const Json& diagnostic : found->second) {
      if (seen.insert(dump(diagnostic)).second) diagnostics.push_back(diagnostic);
    }
  }
  const std::string text = dump(diagnostics);
  const auto previous = last_published_.find(uri);
  if (previous != last_published_.end() && previous->second == text) return;
  last_published_[uri] = text;
  Json params{{"uri", uri}, {"diagnostics", std::move(diagnostics)}};
  // The version is only sent for open documents; a file reached only through imports gets none.
  if (const Document* open = documents_.find(uri)) params["version"] = open->version;
  send(
      Json{{"jsonrpc", "2.0"}, {"method", "textDocument/publishDiagnostics"}, {"params", std::move(params)}});
}

Document* Server::current(const Json& params) {
  Document* document = documents_.find(document_uri(params));
  if (document != nullptr) check_now(*document);
  return document;
}

}  // namespace

int serve(int input_fd, int output_fd) {
  // A client that goes away while we write must not end the server by a signal.
  std::signal(SIGPIPE, SIG_IGN);
  Server server(input_fd, output_fd);
  return server.run();
}

}  // namespace tavro::cli::lsp
