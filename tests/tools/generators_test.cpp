#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

// The generators of committed files, run again: what they write now must be
// what is committed, byte for byte. A change to the generator or to what it
// reads (the icon is drawn from the compiled-in tables) shows here until the
// files are made again (the regenerate_* targets).

namespace {

std::string readFile(const std::string& path) {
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
      return generated == committed ? "" : "the texts differ in their line endings";
    }
    if (moreA != moreB || lineA != lineB) {
      return "line " + std::to_string(number) + ": generated \"" + (moreA ? lineA : "<end>") + "\", committed \"" +
             (moreB ? lineB : "<end>") + "\"";
    }
  }
}

struct Generation {
  const char* name;
  const char* generator;
  const char* committed;
  bool toStandardOutput;
};

void PrintTo(const Generation& generation, std::ostream* out) { *out << generation.name; }

class Generator : public testing::TestWithParam<Generation> {};

TEST_P(Generator, ReproducesTheCommittedFileByteForByte) {
  const Generation& generation = GetParam();
  const std::string output = std::string(GENERATED_OUTPUT_DIR) + "/" + generation.name;
  std::remove(output.c_str());
  const std::string command =
      quoted(generation.generator) + (generation.toStandardOutput ? " > " : " ") + quoted(output);
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  const std::string committed = readFile(generation.committed);
  ASSERT_FALSE(committed.empty()) << generation.committed;
  EXPECT_EQ(firstDifference(readFile(output), committed), "");
}

INSTANTIATE_TEST_SUITE_P(
    Files, Generator,
    testing::Values(Generation{"knot_tables_to_file", KNOT_TABLES_GENERATOR, KNOT_TABLES_SOURCE, false},
                    Generation{"knot_tables_to_standard_output", KNOT_TABLES_GENERATOR, KNOT_TABLES_SOURCE, true},
                    Generation{"icon_to_file", ICON_GENERATOR, ICON_SOURCE, false}),
    [](const testing::TestParamInfo<Generation>& info) { return std::string(info.param.name); });

}  // namespace
