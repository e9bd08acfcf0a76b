// Where each line of a generated program came from: the location table that a generator fills
// when asked (transpile with a table), and that the driver turns into a run-time error report, a
// source map or a saved program's prologue. Plain generation never builds one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/ast/ast.hpp"

namespace tavro::codegen {

// A place in a Tavro file of the build: the file's number (0: the main file, then the imported
// files in the order they were first loaded), its 1-based line and its 1-based column counted in
// code points.
struct SourcePosition {
  std::uint16_t file = 0;
  std::uint32_t line = 0;
  std::uint32_t column = 0;
  bool operator==(const SourcePosition&) const = default;
};

// One generated line (0-based) and the node it was written for.
struct LocatedLine {
  std::uint32_t generated_line = 0;
  SourcePosition source;
};

// The node whose position a line written for `node` records: `node` itself, or, for a node the
// tree left without a position, the nearest positioned node below it (breadth first, within a
// small budget, so a line is still put on the right Tavro line). Null when none is found.
const ast::Node* positioned_node(const ast::Node* node);

class LocationTable {
 public:
  // Records that generated line `generated_line` was written for `node`; a node without a position
  // records nothing. Lines are recorded in increasing order.
  void record(std::uint32_t generated_line, const ast::Node& node);
  void record(std::uint32_t generated_line, const SourcePosition& source);
  // Makes room for a line put in at `generated_line` (the lines from there on move down by one),
  // recorded for `node` when it has a position.
  void insert(std::uint32_t generated_line, const ast::Node* node);
  // Forgets the lines from `generated_line` on (text taken back by the generator).
  void truncate(std::uint32_t generated_line);
  // Moves every line down by `lines` (text put before the recorded text).
  void shift(std::uint32_t lines);

  // The position of a generated line, or nothing for a line no node was written for (the
  // generators' helpers, the main guard).
  std::optional<SourcePosition> find(std::uint32_t generated_line) const;
  const std::vector<LocatedLine>& lines() const { return lines_; }

 private:
  std::vector<LocatedLine> lines_;
};

// Puts `head` (a generator's prelude or helpers) above the program's `body`, in the body's own
// buffer, which has room to spare as a rule, so that the program's text is not held twice; the
// lines recorded for the body (when there is a table) move down by the lines of `head`.
// Room to reserve for the text generated from a program of `nodes` tree nodes: more than either
// target writes per node, so that the text never moves as it grows. Pages never written are never
// touched, so the room costs no memory.
inline std::size_t expected_text_size(std::size_t nodes) { return nodes * 16 + 4096; }

void put_above(std::string& body, std::string_view head, LocationTable* locations);

// While it lives, the lines an emitter writes are recorded for `node` (when it has a position and
// the emitter has a table); the node in force before comes back afterwards. Both targets' emitters
// offer locating(), here() and set_here().
template <class Emitter>
class Locating {
 public:
  Locating(Emitter& out, const ast::Node* node) : out_(out), outer_(out.here()) {
    if (out_.locating()) {
      if (const ast::Node* positioned = positioned_node(node)) out_.set_here(positioned);
    }
  }
  ~Locating() { out_.set_here(outer_); }
  Locating(const Locating&) = delete;
  Locating& operator=(const Locating&) = delete;

 private:
  Emitter& out_;
  const ast::Node* outer_;
};

}  // namespace tavro::codegen
