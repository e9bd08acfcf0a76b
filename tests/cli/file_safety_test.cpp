// The tool never loses a file: an output that would replace one of the build's own sources is
// refused, only regular files are read as sources, and outputs are written whole or not at all.
// Through the built binary, each case checking the status, the message and the folder afterwards.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "support/tool.hpp"

namespace tavro::testing {
namespace {

namespace fs = std::filesystem;

// kMain imports lib and interpolates its value, so a compiled output depends on both files; the
// link test expects this pair to compile to "value = 7\nprint(('value ' + str(value)))".
const char* const kMain = "import \"lib\";\nprint(\"value ${value}\");\n";
const char* const kLib = "let value: int = 7;\n";

// Returns the folder's file names sorted, so two listings compare equal regardless of iteration
// order; it proves no stray or temporary file was left behind.
std::vector<std::string> listing(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// main.tavro importing lib.tavro, with the tool run inside the folder.
class FileSafety : public ::testing::Test {
 protected:
  // Each test gets a fresh TempDir holding both sources, and tavro() runs the built tool with that
  // folder as its working directory, so relative paths in the arguments resolve inside it.
  FileSafety() {
    dir_.write("main.tavro", kMain);
    dir_.write("lib.tavro", kLib);
  }
  ToolResult tavro(const std::vector<std::string>& args) {
    RunOptions options;
    options.cwd = dir_.path();
    return run_tavro(args, options);
  }
  TempDir dir_;
};

TEST_F(FileSafety, AnOutputOntoASourceOfTheBuildIsRefusedAndTouchesNothing) {
  // link.py is a symbolic link to the main source and hard.js is a second name for lib.tavro, so a
  // refusal must compare the files themselves rather than the path text.
  fs::create_symlink("main.tavro", dir_.path() / "link.py");
  fs::create_hard_link(dir_.path() / "lib.tavro", dir_.path() / "hard.js");
  struct Case {
    std::vector<std::string> args;
    std::string out;  // before the message
    std::string err;
  };
  // The cases name the source plainly, through './' and through an absolute path, then an imported
  // file, the symlink and the hard link; run prints its execution heading before failing, while
  // compile prints nothing.
  const Case cases[] = {
      {{"compile", "main.tavro", "--save", "--out", "main.tavro"},
       "",
       "File error: The output main.tavro is the source file main.tavro; nothing was written\n"},
      {{"compile", "./main.tavro", "--save", "--out", dir_.path().string() + "/main.tavro", "--target", "js"},
       "",
       "File error: The output " + dir_.path().string() +
           "/main.tavro is the source file main.tavro; nothing was written\n"},
      {{"run", "main.tavro", "--save", "--out", "lib.tavro"},
       "\n=== Execution ===\n",
       "File error: The output lib.tavro is the imported file " + dir_.path().string() +
           "/lib.tavro; nothing was written\n"},
      {{"compile", "main.tavro", "--save", "--out", "link.py"},
       "",
       "File error: The output link.py is the source file main.tavro; nothing was written\n"},
      {{"run", "main.tavro", "--save", "--out", "hard.js", "--target", "js"},
       "\n=== Execution ===\n",
       "File error: The output hard.js is the imported file " + dir_.path().string() +
           "/lib.tavro; nothing was written\n"},
  };
  // The listing is taken once before all the cases; every refused run must leave exactly the same
  // entries, with no partial or temporary output.
  const std::vector<std::string> before = listing(dir_.path());
  for (const auto& c : cases) {
    // args[4] is the --out value in every case, which labels the failing case in the trace.
    SCOPED_TRACE(c.args[4]);
    auto result = tavro(c.args);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(read_file(dir_.path() / "main.tavro"), kMain);
    EXPECT_EQ(read_file(dir_.path() / "lib.tavro"), kLib);
    EXPECT_TRUE(fs::is_symlink(dir_.path() / "link.py"));
    EXPECT_EQ(listing(dir_.path()), before);
  }
}

TEST_F(FileSafety, SourcesMustBeRegularFilesAndAreNeverWaitedOn) {
  // Reading /dev/zero never reaches end of file, and opening a FIFO for reading blocks until a
  // writer appears, so a tool that opened these before checking their type would hang.
  fs::create_symlink("/dev/zero", dir_.path() / "zero.tavro");
  ASSERT_EQ(mkfifo((dir_.path() / "fifo.tavro").c_str(), 0600), 0);
  fs::create_directory(dir_.path() / "folder.tavro");
  // at is the folder with a trailing slash, the prefix of the resolved import paths in the
  // expected messages.
  const std::string at = dir_.path().string() + "/";
  struct Case {
    std::string importing;  // a main file's text, or empty to compile `input` itself
    std::string input;
    std::string err;
  };
  const Case cases[] = {
      {"import \"zero\";\n", "",
       "File error: Line 1, column 8: Not a regular file: 'zero' (/dev/zero, a character device)\n"},
      {"let a: int = 1;\n  import \"fifo.tavro\";\n", "",
       "File error: Line 2, column 10: Not a regular file: 'fifo.tavro' (" + at +
           "fifo.tavro, a named pipe)\n"},
      {"import \"folder\";\n", "",
       "File error: Line 1, column 8: Not a regular file: 'folder' (" + at + "folder.tavro, a folder)\n"},
      {"", "zero.tavro", "File error: Not a regular file: zero.tavro (a character device)\n"},
      {"", "./fifo.tavro", "File error: Not a regular file: fifo.tavro (a named pipe)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err);
    std::string input = c.input;
    // An importing case writes its text to importer.tavro and runs that file, so the error carries
    // the import's position; in the second case the two leading spaces move the quote to column
    // 10.
    if (!c.importing.empty()) {
      dir_.write("importer.tavro", c.importing);
      input = "importer.tavro";
    }
    // Both targets must fail with the same message and an empty standard output, so the check must
    // come before the execution heading is printed.
    for (const char* target : {"python", "js"}) {
      auto result = tavro({"run", input, "--target", target});
      EXPECT_EQ(result.status, 1);
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.err, c.err);
    }
  }
}

TEST_F(FileSafety, AnImportOfSomethingElseIsLocatedInTheImportingFile) {
  fs::create_symlink("/dev/zero", dir_.path() / "zero.tavro");
  dir_.write("importer.tavro", "let a: int = 1;\nimport \"zero\";\n");
  auto result = tavro({"compile", "importer.tavro", "--message-format", "json"});
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(result.err.starts_with("{\"file\":\"importer.tavro\",\"line\":2,\"column\":8,")) << result.err;
  EXPECT_NE(result.err.find("\"kind\":\"file\",\"message\":\"Not a regular file: 'zero' (/dev/zero, a character "
                            "device)\"}\n"),
            std::string::npos)
      << result.err;
}

TEST_F(FileSafety, ASourceOverTheSizeLimitIsRefusedBeforeItIsRead) {
  // Sparse files: no disk space is used, and nothing is read.
  const auto big = dir_.path() / "big.tavro";
  write_file(big, "");
  // 64 MiB is 64 << 20 = 67108864 bytes, so 67108865 is the smallest size that must be refused,
  // and the message quotes that number.
  fs::resize_file(big, (std::uintmax_t{64} << 20) + 1);
  dir_.write("uses_big.tavro", "import \"big\";\n");
  auto result = tavro({"compile", "big.tavro"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "File error: Source file too large: big.tavro (67108865 bytes; the limit is 64 MiB)\n");
  result = tavro({"compile", "uses_big.tavro"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "File error: Line 1, column 8: Source file too large: 'big' (" + big.string() +
                            ", 67108865 bytes; the limit is 64 MiB)\n");

  // Exactly at the limit is still read (and then found to be no program).
  fs::resize_file(big, std::uintmax_t{64} << 20);
  // At exactly 67108864 zero bytes, the file passes the size check and reaches the parser, which
  // rejects it with a syntax error.
  result = tavro({"compile", "big.tavro"});
  EXPECT_EQ(result.status, 1);
  // Only the first 200 characters are shown on failure, keeping the test log short.
  EXPECT_TRUE(result.err.starts_with("Syntax error:\n")) << result.err.substr(0, 200);
}

TEST_F(FileSafety, AnOutputReplacesTheFileAtTheEndOfALinkKeepingItsPermissions) {
  dir_.write("gen/real.py", "old text");
  // Mode 0754 must come through the replacement unchanged.
  fs::permissions(dir_.path() / "gen/real.py", fs::perms(0754));
  fs::create_symlink("gen/real.py", dir_.path() / "alias.py");
  auto result = tavro({"compile", "main.tavro", "--save", "--out", "alias.py"});
  EXPECT_EQ(result.status, 0) << result.err;
  // The message names the output as typed, alias.py, not the link's target.
  EXPECT_EQ(result.out, "\nGenerated file: alias.py\n");
  EXPECT_TRUE(fs::is_symlink(dir_.path() / "alias.py"));
  // The link is kept and only its target receives the compiled text, which has no trailing
  // newline.
  EXPECT_EQ(read_file(dir_.path() / "gen/real.py"), "value = 7\nprint(('value ' + str(value)))");
  EXPECT_EQ(fs::status(dir_.path() / "gen/real.py").permissions(), fs::perms(0754));
  // The temporary file it was written through is gone.
  EXPECT_EQ(listing(dir_.path() / "gen"), std::vector<std::string>{"real.py"});
  // The top folder gains nothing either: there is no output/ folder and no temporary file.
  EXPECT_EQ(listing(dir_.path()), (std::vector<std::string>{"alias.py", "gen", "lib.tavro", "main.tavro"}));
}

}  // namespace
}  // namespace tavro::testing
