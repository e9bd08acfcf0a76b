/*
 * Watches folders rather than files, through one non-blocking inotify descriptor. watch maps the
 * wanted paths to their parent folders, drops the watches no longer needed and adds new ones.
 * read_changes drains the queued events and keeps each event's full path only if it is a watched
 * path. folders_ and names_of_ map folder to watch descriptor and back, so they must be changed
 * together.
 */
#include "cli/file_watch.hpp"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "cli/errors.hpp"

namespace tavro::cli {

namespace {

// IN_ONLYDIR makes the kernel refuse the watch unless the path is a directory.
constexpr std::uint32_t kChanges =
    IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR;

std::string folder_of(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  // A path with no parent part, such as "x", yields an empty parent and is mapped to "/".
  return folder.empty() ? "/" : folder;
}

}  // namespace

FileWatch::FileWatch() : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
  if (fd_ < 0) throw MissingFileError(std::string("Cannot watch files: ") + std::strerror(errno));
}

FileWatch::~FileWatch() { ::close(fd_); }

void FileWatch::watch(const std::set<std::string>& paths, const std::string& required) {
  std::set<std::string> wanted;
  for (const std::string& path : paths) wanted.insert(folder_of(path));
  for (auto it = folders_.begin(); it != folders_.end();) {
    if (wanted.count(it->first) != 0) {
      ++it;
      continue;
    }
    // One watch may stand for several folder names; the kernel watch is removed only when its last
    // name is gone.
    std::set<std::string>& names = names_of_[it->second];
    names.erase(it->first);
    if (names.empty()) {
      ::inotify_rm_watch(fd_, it->second);
      names_of_.erase(it->second);
    }
    it = folders_.erase(it);
  }
  for (const std::string& folder : wanted) {
    if (folders_.count(folder) != 0) continue;
    const int wd = ::inotify_add_watch(fd_, folder.c_str(), kChanges);
    if (wd < 0) {
      // Only a failure for the required path's folder is fatal. Other folders stay out of
      // folders_, so the next watch call tries them again.
      if (folder == folder_of(required)) {
        throw MissingFileError("Cannot watch the folder of " + required + ": " + std::strerror(errno));
      }
      continue;
    }
    folders_[folder] = wd;
    names_of_[wd].insert(folder);
  }
  paths_ = paths;
}

std::vector<std::string> FileWatch::read_changes() {
  std::vector<std::string> changed;
  alignas(inotify_event) char buffer[16384];
  for (;;) {
    const ssize_t got = ::read(fd_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    for (ssize_t at = 0; at < got;) {
      // Each record is the fixed header followed by event->len bytes of name, so the offset
      // advances by both.
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      // An overflow is reported as "", meaning any file may have changed.
      if ((event->mask & IN_Q_OVERFLOW) != 0) {
        changed.emplace_back();
        continue;
      }
      const auto names = names_of_.find(event->wd);
      if (names == names_of_.end()) continue;
      if ((event->mask & IN_IGNORED) != 0) {
        // The folder went away: watched again should it come back and a build read from it.
        for (const std::string& folder : names->second) folders_.erase(folder);
        names_of_.erase(names);
        continue;
      }
      // Events about the folder itself carry no name and cannot match a watched file.
      if (event->len == 0) continue;
      for (const std::string& folder : names->second) {
        const std::string path = (std::filesystem::path(folder) / event->name).string();
        if (paths_.count(path) != 0) {
          changed.push_back(path);
          break;
        }
      }
    }
  }
  return changed;
}

}  // namespace tavro::cli
