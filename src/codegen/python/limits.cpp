#include "codegen/python/limits.hpp"

#include <cstddef>
#include <vector>

namespace tavro::codegen::python {

namespace {

#define TAVRO_BRACKETS(construct)                                                                     \
  "Nesting too deep for Python at this " construct                                                    \
  ": more than 200 calls, lists, dictionaries, indexes and operations open at once (Python's limit); " \
  "store a part in a variable first, or use --target js"
#define TAVRO_BLOCKS(construct)                                                                 \
  "Nesting too deep for Python at this " construct                                              \
  ": more than 20 loops and try blocks inside each other in one function (Python's limit, where " \
  "a catch counts two); move a part into a function, or use --target js"

constexpr std::string_view kCall = TAVRO_BRACKETS("call");
constexpr std::string_view kIndex = TAVRO_BRACKETS("index");
constexpr std::string_view kList = TAVRO_BRACKETS("list");
constexpr std::string_view kDict = TAVRO_BRACKETS("dictionary");
constexpr std::string_view kOperation = TAVRO_BRACKETS("operation");
constexpr std::string_view kLoop = TAVRO_BLOCKS("loop");
constexpr std::string_view kTry = TAVRO_BLOCKS("try");
constexpr std::string_view kCatch = TAVRO_BLOCKS("catch");
constexpr std::string_view kFinally = TAVRO_BLOCKS("finally");
constexpr std::string_view kIndent =
    "Nesting too deep for Python at this statement: more than 99 levels of blocks (Python's limit); "
    "move a part into a function, or use --target js";

#undef TAVRO_BRACKETS
#undef TAVRO_BLOCKS

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

// What an opening bracket at `at` of `line` opens, read from the text before it.
std::string_view bracket_construct(std::string_view line, std::size_t at) {
  std::size_t before = at;
  while (before > 0 && line[before - 1] == ' ') --before;
  const char previous = before > 0 ? line[before - 1] : ' ';
  const bool follows_value = is_name_char(previous) || previous == ')' || previous == ']' ||
                             previous == '}' || previous == '\'' || previous == '"';
  // A keyword before a bracket does not make it a call or an index.
  std::size_t word = before;
  while (word > 0 && is_name_char(line[word - 1])) --word;
  const std::string_view name = line.substr(word, before - word);
  const bool keyword = name == "not" || name == "if" || name == "else" || name == "in" || name == "and" ||
                       name == "or" || name == "return" || name == "is" || name == "lambda" ||
                       name == "while" || name == "elif" || name == "for";
  switch (line[at]) {
    case '(':
      return follows_value && !keyword ? kCall : kOperation;
    case '[':
      return follows_value && !keyword ? kIndex : kList;
    default:
      return kDict;
  }
}

// An open block that changes what the lines inside it count: a function or class (whose body
// starts again from no blocks) or a loop or `try` clause.
struct OpenBlock {
  std::size_t indent;
  int blocks;  // the blocks in force for the lines inside
};

// Calls `visit(text, indent, number)` for each logical line of `text` (a line that begins outside
// brackets, and is not blank or a comment) with its text after the indentation, its indentation
// in spaces and its 0-based number; `visit` returns a breach to stop at. The brackets of every
// line are counted on the way: beyond the limit, that is the breach.
template <class Visit>
std::optional<LimitBreach> scan_lines(std::string_view text, Visit&& visit) {
  int open = 0;
  std::uint32_t number = 0;
  for (std::size_t start = 0; start < text.size(); ++number) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (open == 0) {
      std::size_t indent = 0;
      while (indent < line.size() && line[indent] == ' ') ++indent;
      if (indent < line.size() && line[indent] != '#') {
        if (std::optional<LimitBreach> breach = visit(line.substr(indent), indent, number)) return breach;
      }
    }
    char quote = 0;  // strings end on their line
    for (std::size_t i = 0; i < line.size(); ++i) {
      const char c = line[i];
      if (quote != 0) {
        if (c == '\\') {
          ++i;
        } else if (c == quote) {
          quote = 0;
        }
        continue;
      }
      if (c == '\'' || c == '"') {
        quote = c;
      } else if (c == '#') {
        break;
      } else if (c == '(' || c == '[' || c == '{') {
        if (++open > kMaxOpenBrackets) return LimitBreach{number, bracket_construct(line, i)};
      } else if (c == ')' || c == ']' || c == '}') {
        --open;
      }
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<LimitBreach> find_limit_breach(std::string_view text) {
  // First pass: brackets, indentation, and which `try` has a `finally` (the clause at the try's
  // own indentation after its catches), by the try's number in the text.
  std::vector<bool> has_finally;
  std::vector<std::pair<std::size_t, std::size_t>> tries;  // indentation, number of the open tries
  std::optional<LimitBreach> breach =
      scan_lines(text, [&](std::string_view line, std::size_t indent, std::uint32_t number) {
        if (indent / 4 > static_cast<std::size_t>(kMaxIndentLevels)) return std::optional(LimitBreach{number, kIndent});
        while (!tries.empty() && tries.back().first > indent) tries.pop_back();
        if (!tries.empty() && tries.back().first == indent) {
          if (starts_with(line, "finally:")) {
            has_finally[tries.back().second] = true;
          } else if (!starts_with(line, "except")) {
            tries.pop_back();
          }
        }
        if (line == "try:") {
          tries.emplace_back(indent, has_finally.size());
          has_finally.push_back(false);
        }
        return std::optional<LimitBreach>();
      });
  if (breach) return breach;

  // Second pass: the blocks in force on each line. A loop or a try's body counts one; a try
  // with a finally, one more for the body and the catch; a catch, two beyond its try; a finally
  // run after an error, one.
  std::vector<OpenBlock> blocks;
  std::vector<std::pair<std::size_t, bool>> open_tries;  // indentation, whether it has a finally
  std::size_t try_number = 0;
  return scan_lines(text, [&](std::string_view t, std::size_t indent, std::uint32_t number) {
    while (!blocks.empty() && blocks.back().indent >= indent) blocks.pop_back();
    while (!open_tries.empty() && open_tries.back().first > indent) open_tries.pop_back();
    const int outer = blocks.empty() ? 0 : blocks.back().blocks;
    int inside = 0;
    std::string_view construct;
    if (starts_with(t, "def ") || starts_with(t, "class ") || starts_with(t, "async def ")) {
      blocks.push_back({indent, 0});
      return std::optional<LimitBreach>();
    }
    if (starts_with(t, "while ") || starts_with(t, "for ")) {
      inside = outer + 1;
      construct = kLoop;
    } else if (t == "try:") {
      const bool with_finally = has_finally[try_number++];
      while (!open_tries.empty() && open_tries.back().first == indent) open_tries.pop_back();
      open_tries.emplace_back(indent, with_finally);
      inside = outer + (with_finally ? 2 : 1);
      construct = kTry;
    } else if (starts_with(t, "except")) {
      const bool with_finally = !open_tries.empty() && open_tries.back().first == indent && open_tries.back().second;
      inside = outer + (with_finally ? 3 : 2);
      construct = kCatch;
    } else if (starts_with(t, "finally:")) {
      inside = outer + 1;
      construct = kFinally;
    } else {
      return std::optional<LimitBreach>();
    }
    if (inside > kMaxStaticBlocks) return std::optional(LimitBreach{number, construct});
    blocks.push_back({indent, inside});
    return std::optional<LimitBreach>();
  });
}

}  // namespace tavro::codegen::python
