// textDocument/formatting: the whole document in its canonical layout, as `tavro fmt` gives it.
#pragma once

#include "cli/lsp/documents.hpp"
#include "cli/lsp/protocol.hpp"

namespace tavro::cli::lsp {

// The TextEdits that format the document: one that replaces the whole text, none when it is
// already formatted, and null when it does not parse (its diagnostics say why; nothing changes).
Json formatting_edits(const Document& document);

}  // namespace tavro::cli::lsp
