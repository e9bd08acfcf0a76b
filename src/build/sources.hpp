// Where a build finds its files. Import expansion asks one SourceSet for every file a program
// imports, by the same rules wherever the files are: the command line answers from the disk
// (cli/disk_sources.hpp), the page from the files it holds in memory (MemorySources below).
#pragma once

#include <map>
#include <optional>
#include <string>

namespace tavro::build {

class SourceSet {
 public:
  virtual ~SourceSet() = default;

  // The key of the main file given as `path`: the file's identity in this set (on disk its
  // canonical path), under which the build numbers it and recognises an import of it.
  virtual std::string main_key(const std::string& path) const = 0;
  // The key of the file that `file_name` (an import's text with its extension, import_file_name)
  // names from the file `importer` (its key, or the main file's path as given; none for a main
  // text without a file).
  virtual std::string import_key(const std::string& file_name,
                                 const std::optional<std::string>& importer) const = 0;
  // Whether the set holds a file under `key`.
  virtual bool exists(const std::string& key) const = 0;
  // The text of the file under `key`, decoded as every source is (build/source_text.hpp):
  // SourceFileError when it is not a regular file or too large, FileAccessError when it cannot be
  // read.
  virtual std::string read(const std::string& key) const = 0;
};

// The file an import's text names, before it is placed: the text with its path normalised and
// ".tavro" added to a last component without an extension. InvalidValueError when the text has
// no last component to extend (empty, ".", "/").
std::string import_file_name(const std::string& module_path);

// Files held in memory by name ("main.tavro", "lib/util.tavro"). A name is its own key, with its
// path normalised lexically; an import counts from the folder of the importing file's name, as on
// disk ("../x" from "lib/util.tavro" is "x.tavro"), and nothing outside the set exists.
class MemorySources final : public SourceSet {
 public:
  explicit MemorySources(const std::map<std::string, std::string>& files);

  std::string main_key(const std::string& path) const override;
  std::string import_key(const std::string& file_name,
                         const std::optional<std::string>& importer) const override;
  bool exists(const std::string& key) const override;
  std::string read(const std::string& key) const override;

 private:
  std::map<std::string, std::string> files_;
};

}  // namespace tavro::build
