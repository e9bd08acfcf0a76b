// The requests about a place in a document: hover, go to definition and member completion. Each
// reads the document's latest check (its tree and the analyzer's facts).
#pragma once

#include "cli/lsp/documents.hpp"
#include "cli/lsp/protocol.hpp"

namespace tavro::cli::lsp {

// A Hover, or null when the place shows nothing (outside the text, no expression there, no check).
Json hover(Document& document, LspPosition position, DocumentStore& documents);
// A Location, or null.
Json definition(Document& document, LspPosition position, DocumentStore& documents);
// A list of CompletionItems (empty when nothing is known about the receiver).
Json completion(Document& document, LspPosition position, DocumentStore& documents);

}  // namespace tavro::cli::lsp
