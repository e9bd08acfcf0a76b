// Watching a set of files for changes with inotify. Editors save either by writing the file in
// place or by renaming a new file over it (the old file, and a watch on it, then go away), so the
// folders are watched and their events filtered by name.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace tavro::cli {

class FileWatch {
 public:
  // MissingFileError when the system gives no watch.
  FileWatch();
  ~FileWatch();
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;

  // Readable (for poll) when changes are waiting.
  int descriptor() const { return fd_; }

  // From now on watches exactly `paths` (absolute and lexically normal). A folder that cannot be
  // watched (it does not exist) is passed over; `required`, one of the paths, must be watched:
  // MissingFileError naming it otherwise.
  void watch(const std::set<std::string>& paths, const std::string& required);

  // The watched paths that the waiting events touched (written, created, removed, renamed to or
  // from, their attributes changed), in the order of the events; "" when the system dropped
  // events and any file may have changed. Does not wait.
  std::vector<std::string> read_changes();

 private:
  int fd_ = -1;
  std::map<std::string, int> folders_;  // folder -> watch descriptor
  // Watch descriptor -> folders: one folder reached by two paths (through a link) has one watch.
  std::map<int, std::set<std::string>> names_of_;
  std::set<std::string> paths_;
};

}  // namespace tavro::cli
