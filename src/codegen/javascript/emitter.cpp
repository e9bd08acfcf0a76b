#include "codegen/javascript/emitter.hpp"

namespace tavro::codegen::javascript {

std::string& Emitter::start_line(int level) {
  if (locations_ != nullptr) {
    if (here_ != nullptr) locations_->record(lines_, *here_);
    ++lines_;
  }
  if (has_lines_) text_ += '\n';
  has_lines_ = true;
  text_.append(static_cast<std::size_t>(level) * 4, ' ');
  return text_;
}

void Emitter::line(int level, std::string_view text) { start_line(level) += text; }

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
