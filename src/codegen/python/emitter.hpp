// The Python emitter: owns the output text and the current indentation level.
#pragma once

#include <string>
#include <string_view>

namespace tavro::codegen::python {

class Emitter {
 public:
  explicit Emitter(int level = 0) : level_(level) {}

  // Writes one line at the current level (four spaces per level).
  void line(std::string_view text) {
    out_.append(static_cast<std::size_t>(level_) * 4, ' ');
    out_.append(text);
    out_ += '\n';
  }
  // An empty line, without indentation, as between the members of a class.
  void blank_line() { out_ += '\n'; }

  void indent() { ++level_; }
  void dedent() { --level_; }
  int level() const { return level_; }

  // The position at the end of the text written so far, and the text written since such a
  // position, removed from the output.
  std::size_t size() const { return out_.size(); }
  std::string cut_from(std::size_t position) {
    std::string tail = out_.substr(position);
    out_.resize(position);
    return tail;
  }

  // Everything written so far, without the final line feed.
  std::string take() {
    if (!out_.empty() && out_.back() == '\n') out_.pop_back();
    return std::move(out_);
  }

 private:
  std::string out_;
  int level_;
};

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
