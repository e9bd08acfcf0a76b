/*
 * Turns a stored failure into diagnostics for tools by rethrowing it and matching its type, then
 * measures the token at each diagnostic's position to give it an end. located_diagnostics picks
 * the kind and message; make builds one record and calls token_end only when text, line and column
 * are all present. token_end finds the line by bytes, then the column by code points, and counts
 * the token's code points to get the end column.
 */
#include "build/located_diagnostics.hpp"

#include "build/errors.hpp"
#include "frontend/syntax_errors.hpp"
#include "semantics/semantic_error.hpp"

namespace tavro::build {

namespace {

bool is_word_byte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// UTF-8 continuation bytes have the form 10xxxxxx, so skipping them keeps every column count in
// code points.
bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

LocatedDiagnostic make(std::string kind, std::optional<int> line, std::optional<int> column,
                       std::string message, std::optional<std::string_view> text) {
  LocatedDiagnostic diagnostic{std::move(kind), line, column, std::nullopt, std::nullopt, std::move(message)};
  if (text && line && column) {
    // end_line always equals line, because token_end never crosses a line end.
    const auto [end_line, end_column] = token_end(*text, *line, *column);
    diagnostic.end_line = end_line;
    diagnostic.end_column = end_column;
  }
  return diagnostic;
}

}  // namespace

std::pair<int, int> token_end(std::string_view text, int line, int column) {
  // Find the byte offset of the position, counting code points.
  std::size_t offset = 0;
  // Each newline passed raises the line count; a line beyond the text stops at the text's end.
  for (int current = 1; current < line && offset < text.size(); ++offset) {
    if (text[offset] == '\n') ++current;
  }
  // Stops at the line's end, so a column past it leaves offset at the newline. Example: for column
  // 3 of "aé b", offset moves 0 to 1, then past both bytes of é to 3, the space.
  for (int current = 1; current < column && offset < text.size() && text[offset] != '\n'; ++current) {
    ++offset;
    while (offset < text.size() && is_continuation(text[offset])) ++offset;
  }
  std::size_t end = offset;
  // At a newline or the text's end, end stays at offset and end_column equals column.
  if (end < text.size() && text[end] != '\n') {
    const char first = text[end];
    if (is_word_byte(first)) {
      while (end < text.size() && is_word_byte(text[end])) ++end;
      // A float's fraction belongs to the number.
      if (first >= '0' && first <= '9' && end + 1 < text.size() && text[end] == '.' && text[end + 1] >= '0' &&
          text[end + 1] <= '9') {
        // Example: for "3.14" at column 5, the word loop stops at '.', the digit after it joins
        // the fraction, and end_column is 5 + 4 = 9.
        ++end;
        while (end < text.size() && is_word_byte(text[end])) ++end;
      }
    } else if (first == '"' || first == '\'') {
      std::size_t scan = end + 1;
      // A backslash skips the byte after it, so an escaped quote does not close the string.
      while (scan < text.size() && text[scan] != '\n' && text[scan] != first)
        scan += text[scan] == '\\' ? 2 : 1;
      // A string not closed on its line counts as one character, its opening quote.
      end = scan < text.size() && text[scan] == first ? scan + 1 : end + 1;
    } else {
      // Any other byte is a one-character token; the continuation bytes after it finish a
      // multibyte character.
      ++end;
    }
    while (end < text.size() && is_continuation(text[end])) ++end;
  }
  int end_column = column;
  // Only lead bytes are counted, so end_column minus column is the token's length in code points.
  for (std::size_t i = offset; i < end && i < text.size(); ++i) {
    if (!is_continuation(text[i])) ++end_column;
  }
  return {line, end_column};
}

std::vector<LocatedDiagnostic> located_diagnostics(const std::exception_ptr& failure,
                                                   std::optional<std::string_view> text) {
  std::vector<LocatedDiagnostic> result;
  // A null failure gives no diagnostics.
  if (!failure) return result;
  try {
    std::rethrow_exception(failure);
  } catch (const frontend::TavroSyntaxErrors& e) {
    for (const auto& issue : e.issues())
      result.push_back(make("syntax", issue.line, issue.column, issue.message, text));
  } catch (const semantics::TavroSemanticError& e) {
    result.push_back(make("semantic", e.line(), e.column(), e.message(), text));
  } catch (const ImportFileError& e) {
    result.push_back(make("file", e.line(), e.column(), e.message(), text));
  } catch (const MissingFileError& e) {
    result.push_back(make("file", std::nullopt, std::nullopt, e.what(), text));
  } catch (const FileAccessError& e) {
    result.push_back(make("file", std::nullopt, std::nullopt, e.what(), text));
  } catch (const InvalidValueError& e) {
    result.push_back(make("argument", std::nullopt, std::nullopt, e.what(), text));
  } catch (const std::exception& e) {
    result.push_back(make("internal", std::nullopt, std::nullopt, e.what(), text));
  } catch (...) {
    result.push_back(make("internal", std::nullopt, std::nullopt, "unknown failure", text));
  }
  return result;
}

}  // namespace tavro::build
