// TavroSemanticError: the one error that semantic analysis (and import expansion) raises.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace tavro::semantics {

class TavroSemanticError : public std::runtime_error {
 public:
  TavroSemanticError(std::string message, std::optional<int> line = std::nullopt,
                     std::optional<int> column = std::nullopt)
      : std::runtime_error(render(message, line, column)),
        message_(std::move(message)),
        line_(line),
        column_(column) {}

  const std::string& message() const { return message_; }
  std::optional<int> line() const { return line_; }
  std::optional<int> column() const { return column_; }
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
};

}  // namespace tavro::semantics
