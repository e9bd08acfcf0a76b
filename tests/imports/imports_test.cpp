// Programs spread over several files: how import paths name files, the order in which imported
// statements are inlined, and the failures of import expansion.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli/disk_sources.hpp"
#include "cli/errors.hpp"
#include "cli/pipeline.hpp"
#include "semantics/semantic_error.hpp"
#include "support/tool.hpp"

namespace tavro::testing {
namespace {

namespace fs = std::filesystem;

TEST(ImportPath, ExtensionRuleRelativeBasesAndCanonicalForm) {
  TempDir dir;
  fs::create_directories(dir.path() / "real/lib");
  fs::create_directory_symlink(dir.path() / "real", dir.path() / "link");
  const std::string root = dir.path().string();
  const std::string main_file = root + "/link/main.tavro";
  const struct {
    std::string module_path, expected;
  } cases[] = {
      {"utils", root + "/real/utils.tavro"},
      {"./utils.tavro", root + "/real/utils.tavro"},
      {"lib/strings", root + "/real/lib/strings.tavro"},
      {"lib/../lib//./x", root + "/real/lib/x.tavro"},
      {".hidden", root + "/real/.hidden.tavro"},
      {"data.v2", root + "/real/data.v2"},
      {"notes.txt", root + "/real/notes.txt"},
      {"name.", root + "/real/name..tavro"},
      {"lib/", root + "/real/lib.tavro"},
      {"../real/lib/missing/deeper", root + "/real/lib/missing/deeper.tavro"},
      {root + "/link/lib/abs", root + "/real/lib/abs.tavro"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cli::_resolve_import_path(c.module_path, main_file), c.expected) << c.module_path;
  }
  // Without a current file, a relative path counts from the working directory.
  EXPECT_EQ(cli::_resolve_import_path("some/mod", std::nullopt),
            fs::weakly_canonical(fs::current_path() / "some/mod.tavro").string());
  // A path with no last component to extend is an invalid value.
  for (const char* empty : {"", ".", "./", "/"}) {
    EXPECT_THROW(cli::_resolve_import_path(empty, main_file), cli::InvalidValueError) << empty;
  }
}

// Source text without a file: imports count from the working directory and nothing is loaded yet,
// so a cycle is named from the first imported file on.
TEST(ImportsWithoutAFile, CountFromTheWorkingDirectory) {
  TempDir dir;
  dir.write("a.tavro", "import \"b\";\n");
  dir.write("b.tavro", "\nimport \"a\";\n");
  dir.write("fine.tavro", "let n: int = 1;\n");
  const fs::path before = fs::current_path();
  fs::current_path(dir.path());
  try {
    EXPECT_NO_THROW(cli::build_code("import \"fine\";\nprint(n);\n"));
    try {
      cli::build_code("import \"a\";\n");
      ADD_FAILURE() << "no cycle reported";
    } catch (const semantics::TavroSemanticError& e) {
      const std::string a = (dir.path() / "a.tavro").string(), b = (dir.path() / "b.tavro").string();
      EXPECT_EQ(std::string(e.what()), "Line 2, column 8: Import cycle detected: " + a + " -> " + b + " -> " + a);
    }
  } catch (...) {
    fs::current_path(before);
    throw;
  }
  fs::current_path(before);
}

// A folder of source files with the tool run inside it.
class Imports : public ::testing::Test {
 protected:
  ToolResult tavro(const std::vector<std::string>& args) {
    RunOptions options;
    options.cwd = dir_.path();
    return run_tavro(args, options);
  }
  std::string run_output(const std::string& main_file) {
    auto result = tavro({"run", main_file});
    EXPECT_EQ(result.status, 0) << result.err;
    const std::string heading = "\n=== Execution ===\n";
    EXPECT_TRUE(result.out.starts_with(heading)) << result.out;
    return result.out.substr(std::min(heading.size(), result.out.size()));
  }
  std::string real(const std::string& relative) const { return (dir_.path() / relative).string(); }
  TempDir dir_;
};

TEST_F(Imports, DiamondInlinesEachFileOnceAtItsFirstImport) {
  dir_.write("main.tavro", "import \"a\";\nimport \"b\";\nprint(\"main\");\n");
  dir_.write("a.tavro", "print(\"a before\");\nimport \"lib/c\";\nprint(\"a after\");\n");
  dir_.write("b.tavro", "import \"./lib/c.tavro\";\nprint(\"b\");\n");
  dir_.write("lib/c.tavro", "print(\"c\");\n");
  EXPECT_EQ(run_output("main.tavro"), "a before\nc\na after\nb\nmain\n");
  // The JavaScript target sees the same single program.
  auto js = tavro({"run", "main.tavro", "--target", "js"});
  EXPECT_EQ(js.out, "\n=== Execution ===\na before\nc\na after\nb\nmain\n");
}

TEST_F(Imports, SpellingsOfOneModuleNameOneFile) {
  dir_.write("app/utils.tavro", "func greet(): string { return \"hi\"; }\nprint(\"utils loaded\");\n");
  fs::create_directory_symlink(dir_.path() / "app", dir_.path() / "alias");
  dir_.write("app/main.tavro",
             "import \"utils\";\nimport \"./utils\";\nimport \"utils.tavro\";\nimport \"../alias/utils\";\n"
             "print(greet());\n");
  // The main file is given from another folder: imports count from the folder that holds it.
  EXPECT_EQ(run_output("app/main.tavro"), "utils loaded\nhi\n");
  // A name declared in an imported file shares the one global scope: declaring it again clashes.
  dir_.write("app/clash.tavro", "import \"utils\";\nfunc greet(): string { return \"again\"; }\n");
  auto result = tavro({"compile", "app/clash.tavro"});
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(result.err.starts_with("Semantic error: Line 2, column ")) << result.err;
}

TEST_F(Imports, CyclesNameEveryFileOnTheWayAtTheImportThatClosesThem) {
  dir_.write("main.tavro", "import \"a\";\n");
  dir_.write("a.tavro", "// a imports main\nimport \"main\";\n");
  auto result = tavro({"compile", "main.tavro"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "Semantic error: Line 2, column 8: Import cycle detected: " + real("main.tavro") + " -> " +
                            real("a.tavro") + " -> " + real("main.tavro") + "\n");

  dir_.write("self.tavro", "print(1);\n  import \"self.tavro\";\n");
  result = tavro({"run", "self.tavro"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "Semantic error: Line 2, column 10: Import cycle detected: " + real("self.tavro") + " -> " +
                            real("self.tavro") + "\n");
}

TEST_F(Imports, MissingModulesQuoteThePathAsWritten) {
  dir_.write("main.tavro", "import \"ok\";\n");
  dir_.write("ok.tavro", "\n\nimport \"lib/missing\";\n");
  auto result = tavro({"compile", "main.tavro"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "Semantic error: Line 3, column 8: Module not found: 'lib/missing'\n");

  // A broken symbolic link counts as nothing.
  fs::create_symlink(dir_.path() / "nowhere.tavro", dir_.path() / "dangling.tavro");
  dir_.write("main.tavro", "import \"dangling\";\n");
  result = tavro({"compile", "main.tavro"});
  EXPECT_EQ(result.err, "Semantic error: Line 1, column 8: Module not found: 'dangling'\n");
}

TEST_F(Imports, ErrorsInsideAnImportedFileCarryThatFilesPositions) {
  dir_.write("main.tavro", "import \"typed\";\nprint(\"main\");\n");
  dir_.write("typed.tavro", "let fine: int = 1;\n\nlet wrong: int = \"text\";\n");
  auto result = tavro({"compile", "main.tavro"});
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(result.err.starts_with("Semantic error: Line 3, column ")) << result.err;

  dir_.write("typed.tavro", "let fine: int = 1;\nlet broken: int = ;\n");
  result = tavro({"compile", "main.tavro"});
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(result.err.starts_with("Syntax error:\nFound 1 syntax errors:\n\n- Line 2, column ")) << result.err;

  dir_.write("typed.tavro", "let fine: int = 1;\n\xfe\n");
  result = tavro({"compile", "main.tavro"});
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(result.err.starts_with("Argument error: ")) << result.err;
}

TEST_F(Imports, PathsThatNameNoFileFailWithoutACrash) {
  dir_.write("empty.tavro", "import \"\";\n");
  auto result = tavro({"compile", "empty.tavro"});
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(result.err.starts_with("Argument error: ")) << result.err;

  // An existing folder is no source: a file error at the import, naming it and the folder.
  fs::create_directory(dir_.path() / "pkg.tavro");
  dir_.write("folder.tavro", "import \"pkg\";\n");
  result = tavro({"compile", "folder.tavro"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "File error: Line 1, column 8: Not a regular file: 'pkg' (" +
                            (dir_.path() / "pkg.tavro").string() + ", a folder)\n");
}

}  // namespace
}  // namespace tavro::testing
