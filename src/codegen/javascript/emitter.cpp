#include "codegen/javascript/emitter.hpp"

#include <algorithm>
#include <cstring>

namespace tavro::codegen::javascript {

std::string& Emitter::start_line(int level) {
  if (locations_ != nullptr) {
    if (here_ != nullptr) locations_->record(lines_, *here_);
    ++lines_;
  }
  // The line feed that ends the line before (if any) and the indentation, appended in one piece
  // up to sixteen levels deep.
  static constexpr std::string_view kBreak =
      "\n                                                                ";
  const std::size_t spaces = static_cast<std::size_t>(level) * 4;
  const std::size_t skip = has_lines_ ? 0 : 1;
  if (spaces < kBreak.size()) {
    text_.append(kBreak.data() + skip, 1 + spaces - skip);
  } else {
    if (has_lines_) text_ += '\n';
    text_.append(spaces, ' ');
  }
  has_lines_ = true;
  return text_;
}

void Emitter::line(int level, std::string_view text) { start_line(level) += text; }

void Emitter::apply_shortenings() {
  if (shortenings_.empty()) return;
  std::sort(shortenings_.begin(), shortenings_.end(),
            [](const Shortening& a, const Shortening& b) { return a.position < b.position; });
  // Each byte after the first shortening moves once, left by what the shortenings before it took;
  // a replacement is never longer than what it replaces, so nothing is overwritten before it moves.
  char* data = text_.data();
  std::size_t to = shortenings_.front().position;
  std::size_t from = to;
  for (const Shortening& shortening : shortenings_) {
    const std::size_t kept = shortening.position - from;
    std::memmove(data + to, data + from, kept);
    to += kept;
    std::memcpy(data + to, shortening.text.data(), shortening.text.size());
    to += shortening.text.size();
    from = shortening.position + shortening.length;
  }
  const std::size_t rest = text_.size() - from;
  std::memmove(data + to, data + from, rest);
  text_.resize(to + rest);
  shortenings_.clear();
}

void Emitter::rollback(const Mark& mark) {
  text_.resize(mark.size);
  has_lines_ = mark.has_lines;
  if (locations_ != nullptr) {
    lines_ = mark.lines;
    locations_->truncate(lines_);
  }
}

bool Emitter::blank_since(const Mark& mark) const {
  for (std::size_t i = mark.size; i < text_.size(); ++i) {
    const char c = text_[i];
    if (c != ' ' && c != '\n' && c != '\t' && c != '\r' && c != '\f' && c != '\v') return false;
  }
  return true;
}

}  // namespace tavro::codegen::javascript
