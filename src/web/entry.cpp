// The compiler's entry for the page, built as WebAssembly (scripts/build-wasm.sh): C functions
// that take and return JSON texts (UTF-8, NUL-terminated), so that the page needs nothing but the
// module's string helpers. Every build goes through the build entry the command line uses
// (build/build.hpp), with the files the page holds in memory (build::MemorySources), and a failure
// is told in the command line's words (build/messages.hpp). The returned text stays valid until the
// next call.
//
//   tavro_build({"main": "main.tavro", "files": {"main.tavro": "...", ...}, "target": "python"})
//     -> {"ok": true, "code": "...", "files": ["main.tavro", ...], "lines": [[0, 3], null, ...]}
//        lines[i]: where generated line i + 1 came from, [index into files, 1-based line], or null
//     -> {"ok": false, "status": 1, "message": "Syntax error:\n...", "diagnostics": [{...}, ...]}
//   tavro_format({"text": "...", "name": "main.tavro"})
//     -> {"ok": true, "text": "..."}: the program in the layout of `tavro fmt` (format/format.hpp)
//     -> {"ok": false, "status": 1, "message": "Syntax error:\n...", "diagnostics": [{...}, ...]}
//   tavro_version() -> {"version": "tavro 0.1.0"}
#include <exception>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "build/build.hpp"
#include "build/errors.hpp"
#include "build/messages.hpp"
#include "build/paths.hpp"
#include "build/stages.hpp"
#include "format/format.hpp"

namespace tavro::web {

namespace {

using Json = nlohmann::ordered_json;

// The text handed back by the last call.
std::string& reply_buffer() {
  static std::string reply;
  return reply;
}

const char* reply(const Json& value) {
  reply_buffer() = value.dump(-1, ' ', false, Json::error_handler_t::replace);
  return reply_buffer().c_str();
}

Json failure(int status, std::string message, Json diagnostics) {
  Json result;
  result["ok"] = false;
  result["status"] = status;
  result["message"] = std::move(message);
  result["diagnostics"] = std::move(diagnostics);
  return result;
}

// lines[i]: the Tavro place of generated line i + 1, or null.
Json line_table(const build::LocatedProgram& program) {
  std::size_t count = 0;
  for (char c : program.code) count += c == '\n';
  if (!program.code.empty() && program.code.back() != '\n') ++count;
  Json lines = Json::array();
  const auto& located = program.locations.lines();
  std::size_t next = 0;
  for (std::size_t line = 0; line < count; ++line) {
    while (next < located.size() && located[next].generated_line < line) ++next;
    if (next < located.size() && located[next].generated_line == line) {
      lines.push_back(Json::array({located[next].source.file, located[next].source.line}));
    } else {
      lines.push_back(nullptr);
    }
  }
  return lines;
}

Json build_reply(const std::string& request_text) {
  const Json request = Json::parse(request_text);
  const std::string main = request.at("main").get<std::string>();
  const std::string target = request.value("target", std::string("python"));
  std::map<std::string, std::string> texts;
  for (const auto& [name, text] : request.at("files").items()) texts.emplace(name, text.get<std::string>());
  const build::MemorySources sources(texts);
  const std::string key = sources.main_key(main);
  // The main file as the command line names it in its diagnostics.
  const std::string shown = build::normalize_path_text(main);
  build::clear_failure_trail();
  if (!sources.exists(key)) {
    // As the command line tells a main file that is not there.
    const auto missing = std::make_exception_ptr(build::MissingFileError("File does not exist: " + main));
    Json diagnostics = Json::array();
    for (Json& object : build::json_diagnostics(missing, shown, std::nullopt, main, sources)) {
      diagnostics.push_back(std::move(object));
    }
    return failure(1, *build::failure_message(missing) + "\n", std::move(diagnostics));
  }
  std::exception_ptr error;
  std::optional<std::string> text;
  try {
    text = sources.read(key);
  } catch (...) {
    error = std::current_exception();
  }
  if (!error) {
    build::BuildResult result = build::build_program(
        {.text = *text, .path = main, .target = target, .sources = &sources, .locate = true});
    if (result.ok()) {
      Json files = Json::array();
      for (const build::ProgramSource& file : result.program.files) files.push_back(file.name);
      Json success;
      success["ok"] = true;
      success["code"] = result.program.code;
      success["files"] = std::move(files);
      success["lines"] = line_table(result.program);
      return success;
    }
    error = result.failure;
  }
  Json diagnostics = Json::array();
  for (Json& object : build::json_diagnostics(error, shown, text, main, sources)) {
    diagnostics.push_back(std::move(object));
  }
  std::optional<std::string> message = build::failure_message(error);
  if (!message) {
    // The command line reports any other failure in detail; the page gets its text.
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      message = std::string("Internal error: ") + e.what();
    } catch (...) {
      message = "Internal error";
    }
  }
  return failure(1, *message + "\n", std::move(diagnostics));
}

// Formats one file as `tavro fmt -` does; a text that does not parse gets the report of its
// syntax errors, as a build of it would.
Json format_reply(const std::string& request_text) {
  const Json request = Json::parse(request_text);
  const std::string text = request.at("text").get<std::string>();
  const std::string name = request.value("name", std::string("main.tavro"));
  std::exception_ptr error;
  try {
    Json success;
    success["ok"] = true;
    success["text"] = format::format_source(text);
    return success;
  } catch (...) {
    error = std::current_exception();
  }
  const build::MemorySources sources(std::map<std::string, std::string>{{name, text}});
  Json diagnostics = Json::array();
  for (Json& object : build::json_diagnostics(error, build::normalize_path_text(name), text, name, sources)) {
    diagnostics.push_back(std::move(object));
  }
  std::optional<std::string> message = build::failure_message(error);
  if (!message) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      message = std::string("Internal error: ") + e.what();
    } catch (...) {
      message = "Internal error";
    }
  }
  return failure(1, *message + "\n", std::move(diagnostics));
}

}  // namespace

}  // namespace tavro::web

extern "C" {

__attribute__((used)) const char* tavro_build(const char* request) {
  using tavro::web::Json;
  try {
    return tavro::web::reply(tavro::web::build_reply(request == nullptr ? "" : request));
  } catch (const std::exception& e) {
    return tavro::web::reply(
        tavro::web::failure(2, std::string("Invalid request: ") + e.what() + "\n", Json::array()));
  }
}

__attribute__((used)) const char* tavro_format(const char* request) {
  using tavro::web::Json;
  try {
    return tavro::web::reply(tavro::web::format_reply(request == nullptr ? "" : request));
  } catch (const std::exception& e) {
    return tavro::web::reply(
        tavro::web::failure(2, std::string("Invalid request: ") + e.what() + "\n", Json::array()));
  }
}

__attribute__((used)) const char* tavro_version() {
  return tavro::web::reply(tavro::web::Json{{"version", std::string("tavro ") + TAVRO_VERSION}});
}

}  // extern "C"
