/*
 * Answers a formatting request by running the formatter over the whole buffer. It returns one edit
 * replacing everything from 0:0 to the end, an empty list when nothing changes, or null on syntax
 * errors or formatter failure.
 */
#include "cli/lsp/formatting.hpp"

#include "format/format.hpp"
#include "frontend/syntax_errors.hpp"

namespace tavro::cli::lsp {

namespace {

Json position_json(LspPosition position) { return Json{{"line", position.line}, {"character", position.character}}; }

}  // namespace

Json formatting_edits(const Document& document) {
  std::string formatted;
  try {
    formatted = format::format_source(document.text);
  } catch (const frontend::TavroSyntaxErrors&) {
    return nullptr;
  } catch (const format::FormatFailure&) {
    return nullptr;
  }
  if (formatted == document.text) return Json::array();
  // The end is the position just past the last byte, so the edit covers the whole text.
  const LspPosition end = document.positions->position_of(document.text.size());
  return Json::array({Json{{"range", {{"start", position_json({0, 0})}, {"end", position_json(end)}}},
                           {"newText", std::move(formatted)}}});
}

}  // namespace tavro::cli::lsp
