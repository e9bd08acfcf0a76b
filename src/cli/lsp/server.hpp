// `tavro lsp`: a language server on standard input and output.
#pragma once

namespace tavro::cli::lsp {

// Serves one client on the two descriptors until it sends `exit` or closes its end. Returns 0
// after `shutdown` then `exit`, 1 otherwise (the protocol's statuses).
int serve(int input_fd, int output_fd);

}  // namespace tavro::cli::lsp
