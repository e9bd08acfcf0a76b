#include "format/printer.hpp"

#include <algorithm>
#include <vector>

#include "platform/memory.hpp"

namespace tavro::format {

namespace {

// Columns count code points.
int width_of(std::string_view text) {
  int width = 0;
  for (char c : text) width += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return width;
}

class Printer {
 public:
  Printer(std::string_view text, const std::vector<frontend::SourceToken>& tokens, const Trivia& trivia,
          const Ops& ops)
      : text_(text), tokens_(tokens), trivia_(trivia), ops_(ops) {
    out_.reserve(text.size() + text.size() / 4 + 16);
    platform::advise_huge_pages(out_.data(), out_.capacity());
  }

  std::string run() {
    indents_.push_back(0);
    for (std::size_t k = 0; k < ops_.size(); ++k) step(k);
    if (!out_.empty()) out_ += '\n';
    return std::move(out_);
  }

 private:
  std::string_view text_of(const Op& op) const {
    if (op.kind == OpKind::kComment) return trivia_.comment(op.index).text;
    const frontend::SourceToken& token = tokens_[op.index];
    return text_.substr(token.begin, token.end - token.begin);
  }

  void write(std::string_view text) {
    if (pending_lines_ > 0) {
      if (!out_.empty()) out_.append(static_cast<std::size_t>(pending_lines_), '\n');
      out_.append(static_cast<std::size_t>(pending_indent_), ' ');
      column_ = pending_indent_;
      pending_lines_ = 0;
    } else if (pending_space_ && !out_.empty()) {
      out_ += ' ';
      ++column_;
    }
    pending_space_ = false;
    out_ += text;
    const std::size_t line_end = text.rfind('\n');
    column_ = line_end == std::string_view::npos ? column_ + width_of(text) : width_of(text.substr(line_end + 1));
  }

  void line_end(bool blank) {
    pending_lines_ = std::max(pending_lines_, blank ? 2 : 1);
    pending_space_ = false;
    pending_indent_ = indents_.back();
  }

  bool broken() const { return !groups_.empty() && groups_.back(); }

  void step(std::size_t k) {
    const Op& op = ops_[k];
    switch (op.kind) {
      case OpKind::kText:
        if (op.flag) pending_space_ = true;
        write(text_of(op));
        break;
      case OpKind::kComment:
        write(text_of(op));
        break;
      case OpKind::kSpace:
        pending_space_ = true;
        break;
      case OpKind::kNewline:
        line_end(op.flag);
        break;
      case OpKind::kLine:
      case OpKind::kSoftLine:
        if (broken()) {
          line_end(false);
        } else if (op.kind == OpKind::kLine) {
          pending_space_ = true;
        }
        break;
      case OpKind::kIndent:
        indents_.push_back(indents_.back() + 4);
        break;
      case OpKind::kDedent:
        if (indents_.size() > 1) indents_.pop_back();
        break;
      case OpKind::kGroupBegin:
        if (!groups_.empty() && !groups_.back()) {
          groups_.push_back(false);  // inside a group on one line, everything is on that line
        } else {
          groups_.push_back(op.flag || !fits(k));
        }
        break;
      case OpKind::kGroupEnd:
        if (!groups_.empty()) groups_.pop_back();
        break;
    }
  }

  // Whether the group opening at `start`, on one line, and what follows it up to the next line end
  // stay within the width. Stops as soon as the width is passed, so each call looks at one line.
  bool fits(std::size_t start) const {
    int width = pending_lines_ > 0 ? pending_indent_ : column_ + (pending_space_ ? 1 : 0);
    int depth = 0;
    bool after = false;  // past the group's end
    forced_.clear();
    for (std::size_t k = start; k < ops_.size(); ++k) {
      const Op& op = ops_[k];
      switch (op.kind) {
        case OpKind::kText:
          width += width_of(text_of(op)) + (op.flag ? 1 : 0);
          break;
        case OpKind::kComment:
          if (op.flag) return width <= kLineWidth;
          width += width_of(text_of(op));
          break;
        case OpKind::kSpace:
          ++width;
          break;
        case OpKind::kNewline:
          return width <= kLineWidth;
        case OpKind::kLine:
        case OpKind::kSoftLine:
          // A line place of an enclosing group (broken, or this one would not be measured) or of
          // a later group broken by its comments ends the line.
          if (depth <= 0 || (after && !forced_.empty() && forced_.back())) return width <= kLineWidth;
          width += op.kind == OpKind::kLine;
          break;
        case OpKind::kIndent:
        case OpKind::kDedent:
          break;
        case OpKind::kGroupBegin:
          ++depth;
          if (after) forced_.push_back(op.flag);
          break;
        case OpKind::kGroupEnd:
          --depth;
          if (after && !forced_.empty()) forced_.pop_back();
          if (depth == 0) after = true;
          break;
      }
      if (width > kLineWidth) return false;
    }
    return true;
  }

  std::string_view text_;
  const std::vector<frontend::SourceToken>& tokens_;
  const Trivia& trivia_;
  const Ops& ops_;
  std::string out_;
  std::vector<int> indents_;
  std::vector<bool> groups_;  // per open group: broken
  mutable std::vector<bool> forced_;
  int column_ = 0;
  int pending_lines_ = 0;  // line ends not yet written (the next text writes them)
  bool pending_space_ = false;  // a space not yet written (none is written at a line's start or end)
  int pending_indent_ = 0;
};

}  // namespace

std::string print_layout(std::string_view text, const std::vector<frontend::SourceToken>& tokens,
                         const Trivia& trivia, const Ops& ops) {
  return Printer(text, tokens, trivia, ops).run();
}

}  // namespace tavro::format
