/*
 * Keeps the open editor documents by URI, with a second index from canonical file key to URI so a
 * document can be found by the file it names. Opening a URI again replaces its document. set_text
 * normalizes line ends and then rebuilds the position index.
 */
#include "cli/lsp/documents.hpp"

#include "cli/lsp/uris.hpp"

namespace tavro::cli::lsp {

void Document::set_text(std::string_view new_text) {
  // CR LF and lone CR end lines for the protocol as for the tool, so line numbers agree.
  text.clear();
  text.reserve(new_text.size());
  for (std::size_t i = 0; i < new_text.size(); ++i) {
    if (new_text[i] == '\r') {
      text += '\n';
      // For example, "a\r\nb\rc" becomes "a\nb\nc": a CR LF pair yields one line feed.
      if (i + 1 < new_text.size() && new_text[i + 1] == '\n') ++i;
    } else {
      text += new_text[i];
    }
  }
  positions = std::make_unique<TextPositions>(text);
}

Document* DocumentStore::open(const std::string& uri, int version, std::string_view text) {
  close(uri);
  auto document = std::make_unique<Document>();
  document->uri = uri;
  document->path = path_of_uri(uri);
  if (document->path) document->key = canonical_file_key(*document->path);
  document->version = version;
  document->set_text(text);
  if (!document->key.empty()) uri_by_key_[document->key] = uri;
  Document* result = document.get();
  documents_[uri] = std::move(document);
  return result;
}

void DocumentStore::close(const std::string& uri) {
  const auto found = documents_.find(uri);
  if (found == documents_.end()) return;
  const auto by_key = uri_by_key_.find(found->second->key);
  // The key entry is dropped only while it still points at this URI, since a later open of another
  // URI with the same key has overwritten it.
  if (by_key != uri_by_key_.end() && by_key->second == uri) uri_by_key_.erase(by_key);
  documents_.erase(found);
}

Document* DocumentStore::find(const std::string& uri) {
  const auto found = documents_.find(uri);
  return found == documents_.end() ? nullptr : found->second.get();
}

Document* DocumentStore::find_by_key(const std::string& key) {
  const auto found = uri_by_key_.find(key);
  return found == uri_by_key_.end() ? nullptr : find(found->second);
}

}  // namespace tavro::cli::lsp
