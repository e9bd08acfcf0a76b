// `tavro fmt` through the built binary: files rewritten in place (permissions kept, links kept,
// untouched when already formatted), --check and its statuses, `-` from standard input, syntax
// errors that leave the file as it was, and the usage errors.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/tool.hpp"

using namespace tavro::testing;

namespace {

const std::string kMessy = "func  main( ) {print( 1+2 ) ;}\n";
const std::string kTidy = "func main() {\n    print(1 + 2);\n}\n";

// The messy file is set to 0640 before the run, so its mode afterwards shows that the rewrite kept
// the permission bits it found.
TEST(FormatCommand, RewritesFilesKeepingTheirPermissionsAndLeavesFormattedOnesAlone) {
  TempDir dir;
  const auto messy = dir.write("messy.tavro", kMessy);
  const auto tidy = dir.write("tidy.tavro", kTidy);
  ::chmod(messy.c_str(), 0640);
  // Taken before the run, so that a rewrite of the file that is already formatted would show as a
  // new inode or a changed modification time.
  struct stat before {};
  ::stat(tidy.c_str(), &before);
  const ToolResult result = run_tavro({"fmt", messy.string(), tidy.string()});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(read_file(messy), kTidy);
  EXPECT_EQ(read_file(tidy), kTidy);
  struct stat info {};
  ::stat(messy.c_str(), &info);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  struct stat after {};
  ::stat(tidy.c_str(), &after);
  // Replacing the file with a new one would change its inode, and writing it in place would move
  // its modification time; neither may happen when the text is already in the layout.
  EXPECT_EQ(after.st_ino, before.st_ino) << "a formatted file was written again";
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  // No temporary file is left beside them.
  int files = 0;
  // Only the two files written above may remain; a temporary file left over from a rewrite would
  // make the count three.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) files += entry.is_regular_file();
  EXPECT_EQ(files, 2);
}

TEST(FormatCommand, WritesThroughALinkToTheFileItNames) {
  TempDir dir;
  const auto target = dir.write("real.tavro", kMessy);
  const auto link = dir.path() / "link.tavro";
  std::filesystem::create_symlink(target, link);
  // The path given is the link, so afterwards it must still be a link, and the tidy text must be
  // in the file it names.
  EXPECT_EQ(run_tavro({"fmt", link.string()}).status, 0);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(read_file(target), kTidy);
}

TEST(FormatCommand, CheckListsWhatWouldChangeAndChangesNothing) {
  TempDir dir;
  const auto messy = dir.write("messy.tavro", kMessy);
  const auto tidy = dir.write("tidy.tavro", kTidy);
  // The tidy file comes first, yet only the messy path is printed, one per line, and status 1
  // tells that something would change.
  const ToolResult changed = run_tavro({"fmt", "--check", tidy.string(), messy.string()});
  EXPECT_EQ(changed.status, 1);
  EXPECT_EQ(changed.out, messy.string() + "\n");
  EXPECT_EQ(read_file(messy), kMessy);
  // Written as "--ch" and placed after the file, the option is still accepted; an option that is
  // not recognized gives status 2, as the usage test shows.
  const ToolResult clean = run_tavro({"fmt", tidy.string(), "--ch"});
  EXPECT_EQ(clean.status, 0);
  EXPECT_EQ(clean.out, "");
}

TEST(FormatCommand, StandardInputToStandardOutput) {
  RunOptions options;
  // A leading byte-order mark and CR LF line ends come through to standard output unchanged; only
  // the spacing inside the statements changes.
  options.stdin_text = "\xEF\xBB\xBFlet x=[1,2];\r\nprint(x);\r\n";
  const ToolResult result = run_tavro({"fmt", "-"}, options);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "\xEF\xBB\xBFlet x = [1, 2];\r\nprint(x);\r\n");
  options.stdin_text = kTidy;
  const ToolResult check = run_tavro({"fmt", "--check", "-"}, options);
  EXPECT_EQ(check.status, 0);
  EXPECT_EQ(check.out, "");
}

TEST(FormatCommand, ASyntaxErrorLeavesTheFileAsItWas) {
  TempDir dir;
  const std::string broken = "func main() {\n  print(1 +);\n}\n";
  const auto file = dir.write("broken.tavro", broken);
  // The compile command's report on the same file is the reference, so the formatter's refusal
  // must carry exactly the text a build gives.
  const ToolResult compiled = run_tavro({"compile", file.string()});
  const ToolResult result = run_tavro({"fmt", file.string()});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, compiled.err);
  EXPECT_TRUE(result.err.starts_with("Syntax error:\n")) << result.err;
  EXPECT_EQ(read_file(file), broken);
  // With several files, each report names its file and the others are still formatted.
  const auto messy = dir.write("messy.tavro", kMessy);
  const ToolResult both = run_tavro({"fmt", file.string(), messy.string()});
  EXPECT_EQ(both.status, 1);
  // With more than one file, each report is preceded by its file's path and a colon on a line of
  // its own; with one file, as above, the report stands alone.
  EXPECT_EQ(both.err, file.string() + ":\n" + compiled.err);
  EXPECT_EQ(read_file(messy), kTidy);
  const ToolResult missing = run_tavro({"fmt", (dir.path() / "none.tavro").string()});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "File error: File does not exist: " + (dir.path() / "none.tavro").string() + "\n");
}

TEST(FormatCommand, UsageErrors) {
  const ToolResult none = run_tavro({"fmt"});
  EXPECT_EQ(none.status, 2);
  // Giving no file is a usage error: status 2, the usage line, then an error that names the
  // required argument.
  EXPECT_EQ(none.err, "usage: tavro fmt [-h] [--check] file [file ...]\ntavro fmt: error: the following arguments are required: file\n");
  const ToolResult unknown = run_tavro({"fmt", "--write", "x.tavro"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("unrecognized arguments: --write"), std::string::npos) << unknown.err;
  const ToolResult help = run_tavro({"fmt", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("usage: tavro fmt [-h] [--check] file [file ...]\n")) << help.out;
}

}  // namespace
