// `--watch`: a command built (and run) again whenever its file or a file it imports changes.
#pragma once

#include <functional>
#include <string>

namespace tavro::cli {

// Runs `action` (one compile or run of `input`) through `guarded` (which reports a failure as the
// command line does and gives the status) in a child process of its own, in a process group of
// its own that also holds the terminal while it runs: the embedded interpreter starts afresh each
// time, and a crash, an endless loop or a program waiting for input never ends the watch. Then
// waits for a change to any file that round read (or tried to read), and runs a new round, which
// begins with a line naming the time and the changed file; changes that come close together make
// one round, and a round still running is ended first (its whole process group). Only a signal
// ends the watch: Ctrl-C with the line and status that it gives a plain command (the round's own
// when it was running, else "Interrupted: ..." and 1), the others (also Ctrl-\ from the terminal)
// as they end a plain command.
// Nothing is left behind: no process, no temporary file.
int watch_command(const std::string& input, const std::function<void()>& action,
                  const std::function<int(const std::function<void()>&)>& guarded);

}  // namespace tavro::cli
