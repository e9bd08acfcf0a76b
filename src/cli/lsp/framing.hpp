// The protocol's framing on a byte stream: a header block ("Content-Length: N", optionally
// "Content-Type: ...", each line ended by CR LF, the block by an empty line), then N bytes of JSON.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tavro::cli::lsp {

class MessageReader {
 public:
  enum class Status {
    kMessage,    // `body` holds one message's bytes
    kBadHeader,  // a header block without a usable Content-Length was skipped
    kTooLarge,   // a message longer than the limit is being skipped
    kTimeout,    // nothing complete arrived in time
    kClosed,     // the stream ended (or failed)
  };

  // Messages longer than `max_body` bytes are skipped, not held.
  explicit MessageReader(int fd, std::size_t max_body = std::size_t{1} << 28);

  // Waits at most `timeout_ms` milliseconds (-1: without limit) for the next message.
  Status next(std::string& body, int timeout_ms);

 private:
  // Takes one complete message or header problem out of the buffer, if there is one.
  bool take_buffered(std::string& body, Status& status);
  // Reads what is available into the buffer, waiting up to `timeout_ms`; false on timeout.
  bool fill(int timeout_ms);

  int fd_;
  std::size_t max_body_;
  std::string buffer_;
  std::size_t start_ = 0;     // where unread bytes begin in buffer_
  std::size_t skipping_ = 0;  // bytes of an oversized message still to drop
  bool closed_ = false;
};

// Writes one framed message; false when the stream is closed.
bool write_message(int fd, std::string_view body);

}  // namespace tavro::cli::lsp
