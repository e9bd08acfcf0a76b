// Reading sources, naming and writing outputs, and the target names, through the driver's own
// functions.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli/commands.hpp"
#include "cli/errors.hpp"
#include "cli/pipeline.hpp"
#include "cli/source_files.hpp"
#include "support/tool.hpp"

namespace tavro::testing {
namespace {

namespace fs = std::filesystem;

// read_source turns each CRLF and each lone CR into one LF, so "\r\n\r\r" becomes three line
// feeds. A UTF-8 byte order mark is kept, multi-byte characters pass through unchanged, and an
// empty file reads as empty.
TEST(ReadSource, LineEndsBecomeLineFeedsAndAByteOrderMarkStays) {
  TempDir dir;
  const struct {
    std::string bytes, text;
  } cases[] = {
      {"a\r\nb\rc\n\r\n\r\rd", "a\nb\nc\n\n\n\nd"},
      {"\xef\xbb\xbfprint(1);\r\n", "\xef\xbb\xbfprint(1);\n"},
      {"\xf0\x9f\x98\x80 \xe6\x97\xa5 \xc3\xa9\r", "\xf0\x9f\x98\x80 \xe6\x97\xa5 \xc3\xa9\n"},
      {"", ""},
  };
  for (const auto& c : cases) {
    const auto path = dir.write("src.tavro", c.bytes);
    EXPECT_EQ(cli::read_source(path.string()), c.text);
  }
  dir.write("bad.tavro", "ok\n\x80");
  try {
    cli::read_source((dir.path() / "bad.tavro").string());
    ADD_FAILURE() << "no error";
  } catch (const cli::InvalidValueError& e) {
    EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << e.what();
  }
}

// Without --out, or with an empty one, the path is output/ plus the input's stem and the target's
// extension. Only the last suffix is dropped, so demo.v2.tavro gives demo.v2.js and .hidden keeps
// its name. A given --out is normalized lexically, so ./build//gen/./x.txt/ becomes
// build/gen/x.txt, but '..' stays, as /abs/../y shows.
TEST(ResolveOutput, DefaultNameFromTheStemOrTheOutPathAsTyped) {
  const struct {
    std::string input;
    std::optional<std::string> out;
    std::string target, expected;
  } cases[] = {
      {"demo.tavro", std::nullopt, "python", "output/demo.py"},
      {"src/demo.v2.tavro", std::nullopt, "js", "output/demo.v2.js"},
      {"demo", std::nullopt, "javascript", "output/demo.js"},
      {"dir/.hidden", std::nullopt, "py", "output/.hidden.py"},
      {"demo.tavro", "", "python", "output/demo.py"},
      {"demo.tavro", "./build//gen/./x.txt/", "python", "build/gen/x.txt"},
      {"demo.tavro", "/abs/../y", "js", "/abs/../y"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cli::resolve_output(c.input, c.out, c.target), c.expected) << c.input;
  }
}

TEST(WriteOutputFile, CreatesFoldersReplacesFilesAndWritesTheExactText) {
  TempDir dir;
  const auto out = (dir.path() / "a/b/c/prog.py").string();
  // The second, shorter write returns the same path and leaves nothing of the longer first text
  // behind.
  EXPECT_EQ(cli::write_output_file("first version, longer", "prog.tavro", out), out);
  EXPECT_EQ(cli::write_output_file("print('\xc3\xa9')", "prog.tavro", out), out);
  EXPECT_EQ(read_file(out), "print('\xc3\xa9')");

  // A regular file where a folder is needed, or a folder where the output file should go, raises
  // FileAccessError.
  dir.write("file", "");
  EXPECT_THROW(cli::write_output_file("x", "prog.tavro", (dir.path() / "file/prog.py").string()),
               cli::FileAccessError);
  fs::create_directory(dir.path() / "folder.py");
  EXPECT_THROW(cli::write_output_file("x", "prog.tavro", (dir.path() / "folder.py").string()), cli::FileAccessError);
}

// Only the four exact spellings are accepted. With an unknown target, compile_file reports a
// missing input first and raises InvalidValueError only once the input exists. build_code checks
// the target even when the code is empty.
TEST(Targets, NormalizedExactlyAndCheckedAfterTheInputExists) {
  EXPECT_EQ(cli::normalize_target("py"), "python");
  EXPECT_EQ(cli::normalize_target("python"), "python");
  EXPECT_EQ(cli::normalize_target("js"), "javascript");
  EXPECT_EQ(cli::normalize_target("javascript"), "javascript");
  for (const char* bad : {"Python", "JS", "", "ts"}) {
    try {
      cli::normalize_target(bad);
      ADD_FAILURE() << bad;
    } catch (const cli::InvalidValueError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("Unsupported target: ") + bad);
    }
  }
  TempDir dir;
  EXPECT_THROW(cli::compile_file((dir.path() / "missing.tavro").string(), std::nullopt, false, false, "cobol"),
               cli::MissingFileError);
  const auto present = dir.write("present.tavro", "");
  EXPECT_THROW(cli::compile_file(present.string(), std::nullopt, false, false, "cobol"), cli::InvalidValueError);
  EXPECT_THROW(cli::build_code("", std::nullopt, "cobol"), cli::InvalidValueError);
}

}  // namespace
}  // namespace tavro::testing
