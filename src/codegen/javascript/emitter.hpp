// The JavaScript generator's output buffer: it owns the text and writes each line at its
// indentation level, so nested blocks are appended once instead of being re-copied per level.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "codegen/shared/locations.hpp"

namespace tavro::codegen::javascript {

using codegen::LocationTable;
using codegen::positioned_node;

class Emitter {
 public:
  struct Mark {
    std::size_t size = 0;
    bool has_lines = false;
    std::uint32_t lines = 0;
  };

  // With a table, each line is recorded for the node in force when it is written (see Locating).
  explicit Emitter(LocationTable* locations = nullptr) : locations_(locations) {}

  // Appends one line at `level` (four spaces per level); lines are joined by single line feeds.
  void line(int level, std::string_view text);
  // A line written piece by piece straight into the output: start_line() writes the line feed
  // before it and its indentation, and returns the text to append the line's pieces to; nothing
  // else may write a line until they are all written.
  std::string& start_line(int level);
  // Appends a line that holds nothing at all, not even indentation.
  void blank_line() { line(0, ""); }

  // Everything written so far can be taken back to a mark, e.g. to drop a statement whose text
  // turned out to be only white space.
  Mark mark() const { return {text_.size(), has_lines_, lines_}; }
  void rollback(const Mark& mark);
  // True when everything written since `mark` is white space.
  bool blank_since(const Mark& mark) const;

  // Replaces `length` bytes of the text written so far, from `position` on, by `text` (shorter,
  // and holding no line feed), once apply_shortenings() is called: until then, positions in the
  // text are those it had as it was written.
  void shorten_later(std::size_t position, std::size_t length, std::string_view text) {
    shortenings_.push_back(Shortening{position, length, text});
  }
  void apply_shortenings();

  bool has_lines() const { return has_lines_; }
  std::string take() { return std::move(text_); }
  void reserve(std::size_t bytes) {
    text_.reserve(bytes);
    platform::advise_huge_pages(text_.data(), text_.capacity());
  }

  bool locating() const { return locations_ != nullptr; }
  const ast::Node* here() const { return here_; }
  void set_here(const ast::Node* node) { here_ = node; }

 private:
  LocationTable* locations_ = nullptr;  // null: nothing is recorded
  const ast::Node* here_ = nullptr;
  std::uint32_t lines_ = 0;  // lines written, counted only with a table
  std::string text_;
  struct Shortening {
    std::size_t position;
    std::size_t length;
    std::string_view text;
  };
  std::vector<Shortening> shortenings_;
  // The first line may itself be empty, so an empty text does not tell whether a line feed is
  // needed before the next line.
  bool has_lines_ = false;
};

// While it lives, the lines written are recorded for a node (see codegen/shared/locations.hpp).
using Locating = codegen::Locating<Emitter>;

}  // namespace tavro::codegen::javascript
