/*
 * Runs the table generator as a separate program and compares what it writes with the committed
 * source, once through a file argument and once through redirected standard output. A mismatch is
 * reported as the first differing line.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

namespace {

std::string readFile(const std::string& path) {
  // Binary mode keeps line endings as they are. A file that cannot be opened reads as empty text.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string quoted(const std::string& path) { return "\"" + path + "\""; }

// Empty when the texts are equal; otherwise the first line that differs, so
// that a failure shows the row that moved instead of two whole files.
std::string firstDifference(const std::string& generated, const std::string& committed) {
  std::istringstream a(generated);
  std::istringstream b(committed);
  std::string lineA;
  std::string lineB;
  for (int number = 1;; ++number) {
    const bool moreA = static_cast<bool>(std::getline(a, lineA));
    const bool moreB = static_cast<bool>(std::getline(b, lineB));
    if (!moreA && !moreB) {
      // getline drops the newline, so "a" and "a\n" give the same lines and differ only in this
      // last comparison.
      return generated == committed ? "" : "the texts differ in their line endings";
    }
    if (moreA != moreB || lineA != lineB) {
      return "line " + std::to_string(number) + ": generated \"" + (moreA ? lineA : "<end>") + "\", committed \"" +
             (moreB ? lineB : "<end>") + "\"";
    }
  }
}

struct Invocation {
  const char* name;
  bool toStandardOutput;
};

// GoogleTest finds this by argument lookup and prints the name instead of the bytes of the struct.
void PrintTo(const Invocation& invocation, std::ostream* out) { *out << invocation.name; }

class KnotTablesGenerator : public testing::TestWithParam<Invocation> {};

TEST_P(KnotTablesGenerator, ReproducesTheCompiledInTablesByteForByte) {
  const std::string output = std::string(KNOT_TABLES_OUTPUT_DIR) + "/knot_tables_" + GetParam().name + ".cpp";
  // Removes the output of an earlier run, which could otherwise pass for this one's.
  std::remove(output.c_str());
  // The quotes keep a path with spaces in one piece for the shell.
  const std::string command =
      quoted(KNOT_TABLES_GENERATOR) + (GetParam().toStandardOutput ? " > " : " ") + quoted(output);
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  const std::string committed = readFile(KNOT_TABLES_SOURCE);
  // Two unreadable files would compare equal as empty texts, so the committed one must have
  // content.
  ASSERT_FALSE(committed.empty()) << KNOT_TABLES_SOURCE;
  EXPECT_EQ(firstDifference(readFile(output), committed), "");
}

// The names become part of the test names and of the output file names, so they must be distinct
// and hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Outputs, KnotTablesGenerator,
                         testing::Values(Invocation{"file_argument", false}, Invocation{"standard_output", true}),
                         [](const testing::TestParamInfo<Invocation>& info) { return std::string(info.param.name); });

}  // namespace
