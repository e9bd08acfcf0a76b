// The build's files on disk: the command line's and the language server's SourceSet.
#pragma once

#include <optional>
#include <string>

#include "build/sources.hpp"

namespace tavro::cli {

// Keys are absolute, canonical paths; an import counts from the folder of the importing file (from
// the working directory for a main text without a file); files are read with read_source.
class DiskSources final : public build::SourceSet {
 public:
  std::string main_key(const std::string& path) const override;
  std::string import_key(const std::string& file_name,
                         const std::optional<std::string>& importer) const override;
  bool exists(const std::string& key) const override;
  std::string read(const std::string& key) const override;
};

// The absolute, canonical path that the import text `module_path` names: ".tavro" is added to a
// last component without an extension, and a relative path counts from the folder of
// `current_file` (or from the working directory without one). InvalidValueError when the text has
// no last component to extend (empty, ".", "/").
std::string _resolve_import_path(const std::string& module_path,
                                 const std::optional<std::string>& current_file);

// The canonical form of a path, as import expansion keys files: absolute, symbolic links followed
// as far as the path exists, the rest resolved lexically.
std::string canonical_file_key(const std::string& path);

}  // namespace tavro::cli
