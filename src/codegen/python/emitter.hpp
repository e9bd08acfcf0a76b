// The Python emitter: owns the output text and the current indentation level.
#pragma once

#include <string>
#include <string_view>

#include "codegen/shared/locations.hpp"

namespace tavro::codegen::python {

using codegen::LocationTable;
using codegen::positioned_node;

class Emitter {
 public:
  explicit Emitter(int level = 0, LocationTable* locations = nullptr)
      : level_(level), locations_(locations) {}

  // Writes one line at the current level (four spaces per level).
  void line(std::string_view text) {
    if (locations_ != nullptr) locate_line();
    out_.append(static_cast<std::size_t>(level_) * 4, ' ');
    out_.append(text);
    out_ += '\n';
  }
  // A line written piece by piece straight into the output: start_line() writes the indentation
  // and returns the text to append the line's pieces to (nothing else may write a line before
  // it ends), end_line() ends it.
  std::string& start_line() {
    if (locations_ != nullptr) locate_line();
    out_.append(static_cast<std::size_t>(level_) * 4, ' ');
    return out_;
  }
  void end_line() { out_ += '\n'; }
  // An empty line, without indentation, as between the members of a class.
  void blank_line() {
    if (locations_ != nullptr) ++lines_;
    out_ += '\n';
  }

  // With a location table, the lines written from now on are recorded for `node` (see Locating).
  bool locating() const { return locations_ != nullptr; }
  const ast::Node* here() const { return here_; }
  void set_here(const ast::Node* node) { here_ = node; }

  void indent() { ++level_; }
  void dedent() { --level_; }
  int level() const { return level_; }

  // The position at the end of the text written so far, and the text written since such a
  // position, removed from the output.
  std::size_t size() const { return out_.size(); }
  std::string cut_from(std::size_t position) {
    std::string tail = out_.substr(position);
    out_.resize(position);
    if (locations_ != nullptr) {
      for (char c : tail) lines_ -= c == '\n' ? 1 : 0;
      locations_->truncate(lines_);
    }
    return tail;
  }

  // The text written since such a position, taken out of the output.
  void truncate(std::size_t position) {
    if (locations_ != nullptr) {
      for (std::size_t i = position; i < out_.size(); ++i) lines_ -= out_[i] == '\n' ? 1 : 0;
      locations_->truncate(lines_);
    }
    out_.resize(position);
  }
  // Puts a line at `level` at a position where a line begins (the line number `line` there,
  // counted only with a table), written for `node`, as if it had been written there.
  void insert_line(std::size_t position, std::uint32_t line, int level, std::string_view text,
                   const ast::Node* node) {
    std::string full(static_cast<std::size_t>(level) * 4, ' ');
    full += text;
    full += '\n';
    out_.insert(position, full);
    if (locations_ != nullptr) {
      locations_->insert(line, node);
      ++lines_;
    }
  }
  // The number of lines written, counted only with a table.
  std::uint32_t lines() const { return lines_; }

  void reserve(std::size_t bytes) {
    out_.reserve(bytes);
    platform::advise_huge_pages(out_.data(), out_.capacity());
  }

  // Everything written so far, without the final line feed.
  std::string take() {
    if (!out_.empty() && out_.back() == '\n') out_.pop_back();
    return std::move(out_);
  }

 private:
  void locate_line() {
    if (here_ != nullptr) locations_->record(lines_, *here_);
    ++lines_;
  }

  std::string out_;
  int level_;
  LocationTable* locations_ = nullptr;  // null: nothing is recorded
  const ast::Node* here_ = nullptr;
  std::uint32_t lines_ = 0;  // lines written, counted only with a table
};

// While it lives, the lines written are recorded for a node (see codegen/shared/locations.hpp).
using Locating = codegen::Locating<Emitter>;

// Raises the level for one scope: `Indented deeper(out);`.
class Indented {
 public:
  explicit Indented(Emitter& out) : out_(out) { out_.indent(); }
  ~Indented() { out_.dedent(); }
  Indented(const Indented&) = delete;
  Indented& operator=(const Indented&) = delete;

 private:
  Emitter& out_;
};

}  // namespace tavro::codegen::python
