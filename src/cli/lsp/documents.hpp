// The documents an editor holds open: their text (full sync), version and latest check.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "cli/lsp/text_positions.hpp"
#include "build/program_check.hpp"
#include "cli/disk_sources.hpp"

namespace tavro::cli::lsp {

using build::check_program;
using build::OpenFileReader;
using build::ProgramCheck;

using Clock = std::chrono::steady_clock;

struct Document {
  std::string uri;
  std::optional<std::string> path;  // for `file:` URIs
  std::string key;                  // the canonical path; empty without a path
  int version = 0;
  std::string text;  // decoded: LF line ends
  std::unique_ptr<TextPositions> positions;
  // The latest check and the version it saw; `due` is set while a check is wanted.
  std::optional<ProgramCheck> check;
  int checked_version = -1;
  std::optional<Clock::time_point> due;

  // Replaces the text (normalising line ends as the tool does) and its position table.
  void set_text(std::string_view new_text);
};

class DocumentStore {
 public:
  Document* open(const std::string& uri, int version, std::string_view text);
  void close(const std::string& uri);
  Document* find(const std::string& uri);
  // The open document of a canonical path, or null.
  Document* find_by_key(const std::string& key);
  std::map<std::string, std::unique_ptr<Document>>& all() { return documents_; }

 private:
  std::map<std::string, std::unique_ptr<Document>> documents_;  // by URI
  std::unordered_map<std::string, std::string> uri_by_key_;
};

}  // namespace tavro::cli::lsp
