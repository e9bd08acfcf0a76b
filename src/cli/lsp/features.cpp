#include "cli/lsp/features.hpp"

namespace tavro::cli::lsp {

Json hover(Document&, LspPosition, DocumentStore&) { return nullptr; }
Json definition(Document&, LspPosition, DocumentStore&) { return nullptr; }
Json completion(Document&, LspPosition, DocumentStore&) { return Json::array(); }

}  // namespace tavro::cli::lsp
