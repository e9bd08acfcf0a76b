#include "cli/disk_sources.hpp"

#include <filesystem>
#include <system_error>

#include "cli/source_files.hpp"

namespace tavro::cli {

namespace fs = std::filesystem;

namespace {

// Symbolic links are followed as far as the path exists; the rest is resolved lexically. A path
// the system cannot resolve (a link loop, no permission) keeps its lexical form, and the existence
// test then finds nothing there.
std::string canonical_text(const fs::path& path) {
  std::error_code error;
  const fs::path absolute = fs::absolute(path);
  fs::path resolved = fs::weakly_canonical(absolute, error);
  if (error) resolved = absolute.lexically_normal();
  return resolved.string();
}

}  // namespace

std::string DiskSources::main_key(const std::string& path) const { return canonical_text(fs::path(path)); }

std::string DiskSources::import_key(const std::string& file_name,
                                    const std::optional<std::string>& importer) const {
  fs::path target(file_name);
  if (target.is_relative()) {
    const fs::path base = importer ? fs::absolute(fs::path(*importer)).parent_path() : fs::current_path();
    target = base / target;
  }
  return canonical_text(target);
}

bool DiskSources::exists(const std::string& key) const {
  std::error_code error;
  if (fs::exists(key, error)) return true;
  // A file not written yet, which `--watch` watches for.
  note_missing_source(key);
  return false;
}

std::string DiskSources::read(const std::string& key) const { return read_source(key); }

std::string _resolve_import_path(const std::string& module_path,
                                 const std::optional<std::string>& current_file) {
  return DiskSources().import_key(build::import_file_name(module_path), current_file);
}

std::string canonical_file_key(const std::string& path) {
  // The same rule as import expansion's keys, so that an open document and the file an import
  // names meet under one key.
  std::error_code error;
  const fs::path absolute = fs::absolute(fs::path(path), error);
  if (error) return fs::path(path).lexically_normal().string();
  fs::path resolved = fs::weakly_canonical(absolute, error);
  if (error) resolved = absolute.lexically_normal();
  return resolved.string();
}

}  // namespace tavro::cli
