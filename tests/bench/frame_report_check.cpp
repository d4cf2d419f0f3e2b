#include "tests/bench/frame_report_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <vector>

namespace {

std::vector<std::string> linesStartingWith(const std::string& text, const std::string& start) {
  std::istringstream lines(text);
  std::vector<std::string> found;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(start, 0) == 0) {
      found.push_back(line);
    }
  }
  return found;
}

}  // namespace

void expectCompleteFrameReport(const std::string& report) {
  using ::testing::HasSubstr;
  EXPECT_EQ(linesStartingWith(report, "Renderer: ").size(), 1u);
  const std::regex judged(R"(\| (yes|no) \| [0-9]+ \|)");
  for (int way = 1; way <= 8; ++way) {
    const std::vector<std::string> rows = linesStartingWith(report, "| " + std::to_string(way) + ". ");
    ASSERT_EQ(rows.size(), 1u) << "way " << way;
    if (way == 2) {
      EXPECT_THAT(rows[0], HasSubstr("| the A/A spread: ±"));
    } else if (way > 2) {
      EXPECT_TRUE(std::regex_search(rows[0], judged)) << rows[0];
    }
  }
  EXPECT_THAT(report, HasSubstr("5764 distinct edges"));
  const std::vector<std::string> wrapper =
      linesStartingWith(report, "`VertexArrayMesh::draw` against the bare multi-draw over the same buffers: ");
  ASSERT_EQ(wrapper.size(), 1u);
  EXPECT_THAT(wrapper[0], HasSubstr(" the A/A spread of ±"));
  EXPECT_EQ(linesStartingWith(report, "Over the empty frame: the program's frame ").size(), 1u);
  EXPECT_THAT(report, ::testing::Not(HasSubstr("not run")));
  EXPECT_THAT(report, ::testing::Not(HasSubstr("using vertex buffer objects")));
}
