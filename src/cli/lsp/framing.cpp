/*
 * Reads and writes base-protocol messages on a file descriptor. A MessageReader keeps one buffer,
 * with `start_` marking the consumed bytes. Its `next` loop alternates `take_buffered`, which
 * parses what is already buffered, with `fill`, which polls and reads more. The loop ends on a
 * message, a header problem, a timeout or a closed stream. An oversized body is dropped as it
 * arrives, through `skipping_`, across calls. `write_message` frames a body with its length and
 * writes until every byte is out.
 */
#include "cli/lsp/framing.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

namespace tavro::cli::lsp {

namespace {

// The value of a header line "Name: value" whose name matches `name` in any case.
bool header_value(std::string_view line, std::string_view name, std::string_view& value) {
  // The colon must sit exactly at the name's length, so "Content-Length :" does not match. Only
  // the line is lower-cased, so `name` must be given in lower case.
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos || colon != name.size()) return false;
  for (std::size_t i = 0; i < colon; ++i) {
    char c = line[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != name[i]) return false;
  }
  value = line.substr(colon + 1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
    value.remove_suffix(1);
  return true;
}

// A decimal length without sign, or false (also on overflow).
bool parse_length(std::string_view text, std::size_t& length) {
  // At most 18 digits keeps the value below 10^18, which fits a 64-bit size_t; signs and spaces
  // are rejected.
  if (text.empty() || text.size() > 18) return false;
  length = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    length = length * 10 + static_cast<std::size_t>(c - '0');
  }
  return true;
}

}  // namespace

MessageReader::MessageReader(int fd, std::size_t max_body) : fd_(fd), max_body_(max_body) {}

bool MessageReader::take_buffered(std::string& body, Status& status) {
  // Drops what is buffered of an oversized body; while bytes remain to drop, it reports nothing so
  // the caller reads more.
  if (skipping_ > 0) {
    const std::size_t available = buffer_.size() - start_;
    const std::size_t dropped = available < skipping_ ? available : skipping_;
    start_ += dropped;
    skipping_ -= dropped;
    if (skipping_ > 0) return false;
  }
  const std::string_view pending(buffer_.data() + start_, buffer_.size() - start_);
  // The header block ends at an empty line; bare LF line ends are accepted too.
  std::size_t block_end = std::string_view::npos;
  std::size_t body_start = 0;
  // For "Content-Length: 2\r\n\r\n{}", the first LF (at 18) is followed by CR LF, so the block is
  // bytes 0 to 17 and the body starts at 21. The CR left at the end of the last line is trimmed by
  // `header_value`.
  for (std::size_t i = 0; i < pending.size(); ++i) {
    if (pending[i] != '\n') continue;
    if (i + 1 < pending.size() && pending[i + 1] == '\n') {
      block_end = i;
      body_start = i + 2;
      break;
    }
    if (i + 2 < pending.size() && pending[i + 1] == '\r' && pending[i + 2] == '\n') {
      block_end = i;
      body_start = i + 3;
      break;
    }
  }
  if (block_end == std::string_view::npos) {
    // A header block this long is no header block: drop it rather than hold it forever.
    if (pending.size() > 65536) {
      start_ = buffer_.size();
      status = Status::kBadHeader;
      return true;
    }
    return false;
  }
  std::optional<std::size_t> length;
  bool usable = true;
  std::string_view block = pending.substr(0, block_end);
  while (!block.empty()) {
    const std::size_t newline = block.find('\n');
    const std::string_view line = block.substr(0, newline);
    block = newline == std::string_view::npos ? std::string_view() : block.substr(newline + 1);
    std::string_view value;
    // The last Content-Length wins, but any unparsable one makes the block unusable.
    if (header_value(line, "content-length", value)) {
      std::size_t parsed = 0;
      if (!parse_length(value, parsed)) usable = false;
      length = parsed;
    }
  }
  // The header block and its blank line are dropped; whatever follows is parsed as a new message.
  if (!usable || !length) {
    start_ += body_start;
    status = Status::kBadHeader;
    return true;
  }
  // The header is consumed and the body length moves into `skipping_`, which the next call drains.
  if (*length > max_body_) {
    start_ += body_start;
    skipping_ = *length;
    status = Status::kTooLarge;
    return true;
  }
  // An incomplete body stays buffered until more bytes arrive.
  if (pending.size() - body_start < *length) return false;
  body.assign(pending.substr(body_start, *length));
  start_ += body_start + *length;
  status = Status::kMessage;
  return true;
}

bool MessageReader::fill(int timeout_ms) {
  // Compacts once half or more of the buffer is consumed, so the erase cost is spread over many
  // messages.
  if (start_ > 0 && start_ * 2 >= buffer_.size()) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
  pollfd watched{fd_, POLLIN, 0};
  const int ready = ::poll(&watched, 1, timeout_ms);
  if (ready < 0) {
    // An interrupted poll counts as progress, so `next` retries with a recomputed wait; any other
    // poll error closes the reader.
    if (errno == EINTR) return true;
    closed_ = true;
    return true;
  }
  if (ready == 0) return false;
  char chunk[65536];
  const ssize_t got = ::read(fd_, chunk, sizeof chunk);
  if (got < 0) {
    if (errno != EINTR && errno != EAGAIN) closed_ = true;
    return true;
  }
  // A read of zero bytes is end of stream.
  if (got == 0) {
    closed_ = true;
    return true;
  }
  buffer_.append(chunk, static_cast<std::size_t>(got));
  return true;
}

MessageReader::Status MessageReader::next(std::string& body, int timeout_ms) {
  using Clock = std::chrono::steady_clock;
  // A negative timeout gives an unbounded wait (-1) below; the deadline is then unused.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms);
  for (;;) {
    Status status = Status::kTimeout;
    // Buffered messages are returned before the closed flag is checked, so messages read before
    // end of stream are still delivered.
    if (take_buffered(body, status)) return status;
    if (closed_) return Status::kClosed;
    int wait = -1;
    if (timeout_ms >= 0) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      // Once the deadline has passed, the wait is 0, so poll checks once without blocking.
      wait = left > 0 ? static_cast<int>(left) : 0;
    }
    if (!fill(wait)) return Status::kTimeout;
  }
}

bool write_message(int fd, std::string_view body) {
  // Frames with a CR LF CR LF separator; the loop retries partial writes and interrupted calls,
  // and any other write error reports failure.
  const std::string framed =
      "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
  std::size_t done = 0;
  while (done < framed.size()) {
    const ssize_t put = ::write(fd, framed.data() + done, framed.size() - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(put);
  }
  return true;
}

}  // namespace tavro::cli::lsp
