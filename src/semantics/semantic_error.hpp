// TavroSemanticError: the one error that semantic analysis (and import expansion) raises.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace tavro::semantics {

class TavroSemanticError : public std::runtime_error {
 public:
  TavroSemanticError(std::string message, std::optional<int> line = std::nullopt,
                     std::optional<int> column = std::nullopt, std::uint16_t file = 0)
      : std::runtime_error(render(message, line, column)),
        message_(std::move(message)),
        line_(line),
        column_(column),
        file_(file) {}

  const std::string& message() const { return message_; }
  std::optional<int> line() const { return line_; }
  std::optional<int> column() const { return column_; }
  // The number of the build's file the position is in (ast::Node::file; 0: the main file). The
  // message does not show it; tools that place the error in its file read it.
  std::uint16_t file() const { return file_; }
  // what(): "Line {line}, column {column}: {message}" when both are known, else the message.

 private:
  static std::string render(const std::string& message, std::optional<int> line,
                            std::optional<int> column) {
    if (line && column) {
      return "Line " + std::to_string(*line) + ", column " + std::to_string(*column) + ": " + message;
    }
    return message;
  }

  std::string message_;
  std::optional<int> line_;
  std::optional<int> column_;
  std::uint16_t file_;
};

}  // namespace tavro::semantics
