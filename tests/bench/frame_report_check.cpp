/*
 * Checks a frame benchmark report by its text: lines are picked by how they begin, table rows are
 * cut into cells, and figures are compared with those in the two CSV files. Failures are recorded
 * against the running test. A fatal one ends only the function it stands in, so the calling test
 * goes on. Ways and rounds stay text throughout and serve as map keys, so the files must write
 * them as plain numbers such as "1".
 */
#include "tests/bench/frame_report_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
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

// The cells of a Markdown table row, trimmed, without the empty ends.
std::vector<std::string> cellsOf(const std::string& row) {
  // "| 1. x | 2.50 |" splits into an empty piece, " 1. x " and " 2.50 "; getline yields no piece
  // after the final bar. The row must not be empty, or there would be no first piece to erase.
  std::vector<std::string> cells;
  std::istringstream parts(row);
  for (std::string cell; std::getline(parts, cell, '|');) {
    const std::size_t first = cell.find_first_not_of(' ');
    // A blank cell stays as an empty string, so that the cells after it keep their column numbers.
    cells.push_back(first == std::string::npos ? "" : cell.substr(first, cell.find_last_not_of(' ') - first + 1));
  }
  cells.erase(cells.begin());  // before the first bar
  return cells;
}

// The lines of a file after its header, split at commas; the header must be
// the one given.
std::vector<std::vector<std::string>> readCsv(const std::string& path, const std::string& header) {
  std::ifstream file(path);
  std::string line;
  // A file that cannot be opened fails here and gives no rows. ASSERT cannot be used, because the
  // function returns a value.
  EXPECT_TRUE(std::getline(file, line)) << path;
  EXPECT_EQ(line, header) << path;
  std::vector<std::vector<std::string>> rows;
  while (std::getline(file, line)) {
    std::vector<std::string> fields;
    std::istringstream parts(line);
    // Quotes are not understood, so a comma inside a label would add a field, and the callers'
    // field counts would fail.
    for (std::string field; std::getline(parts, field, ',');) {
      fields.push_back(field);
    }
    rows.push_back(fields);
  }
  return rows;
}

// Text that does not start with a number gives 0, not a failure.
double number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

bool consistsOf(const std::string& text, const char* characters) {
  return !text.empty() && text.find_first_not_of(characters) == std::string::npos;
}
bool isFigure(const std::string& text) { return consistsOf(text, "0123456789."); }
bool isWholeNumber(const std::string& text) { return consistsOf(text, "0123456789"); }

// The text between the first `before` and the `after` that follows it, or
// nothing.
std::string figureBetween(const std::string& text, const std::string& before, const std::string& after) {
  // With "±" and " %", the text "±1.5 %" gives "1.5". The second search starts behind the first
  // marker, so an earlier `after` is passed over.
  const std::size_t start = text.find(before);
  if (start == std::string::npos) {
    return "";
  }
  const std::size_t end = text.find(after, start + before.size());
  return end == std::string::npos ? "" : text.substr(start + before.size(), end - start - before.size());
}

// A figure of the file against the table's, which rounds it to `decimals`.
void expectRoundsTo(const std::string& exact, const std::string& shown, int decimals, const std::string& what) {
  // Rounding to 2 decimals moves a figure by at most 0.005: 1.234 may be shown as 1.23 but not as
  // 1.24. The extra 1e-6 lets exact halves and the file's own rounding pass.
  EXPECT_NEAR(number(exact), number(shown), 0.5 * std::pow(10.0, -decimals) + 1e-6) << what;
}

// Sorts its own copy, so the caller's frames keep their order. There must be at least one value;
// the caller asserts the frame count first.
double medianOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

void expectDataMatchesReport(const std::string& report, const std::string& prefix, int rounds, int framesPerRound) {
  const auto ways =
      readCsv(prefix + "-ways.csv", "way,label,median_ms,p10_ms,p90_ms,ratio,ratio_low,ratio_high,base,spread");
  ASSERT_EQ(ways.size(), 8u);
  std::map<std::string, std::vector<double>> frames;
  std::map<std::string, std::map<std::string, int>> framesInRound;
  for (const auto& fields : readCsv(prefix + "-times.csv", "way,round,ms")) {
    ASSERT_EQ(fields.size(), 3u);
    frames[fields[0]].push_back(number(fields[2]));
    ++framesInRound[fields[0]][fields[1]];
  }
  for (const auto& way : ways) {
    ASSERT_EQ(way.size(), 10u);
    // The full stop after the number keeps way 1 from matching a row of way 10.
    const std::vector<std::string> rows = linesStartingWith(report, "| " + way[0] + ". ");
    ASSERT_EQ(rows.size(), 1u) << "way " << way[0];
    const std::vector<std::string> cells = cellsOf(rows[0]);
    ASSERT_EQ(cells.size(), 8u) << rows[0];
    EXPECT_THAT(way[1], ::testing::Not(::testing::IsEmpty()));
    expectRoundsTo(way[2], cells[1], 2, rows[0] + ": median");
    expectRoundsTo(way[3], cells[2], 2, rows[0] + ": p10");
    expectRoundsTo(way[4], cells[3], 2, rows[0] + ": p90");
    expectRoundsTo(way[5], cells[4], 3, rows[0] + ": ratio");
    EXPECT_EQ(way[8], "1");
    // In "0.980 to 1.020" the separator is found at 5, and the high end starts 4 characters later,
    // at 9. A cell that is not two figures is accepted for way 1 alone.
    const std::size_t to = cells[5].find(" to ");
    if (to != std::string::npos && isFigure(cells[5].substr(0, to)) && isFigure(cells[5].substr(to + 4))) {
      expectRoundsTo(way[6], cells[5].substr(0, to), 3, rows[0] + ": interval's low end");
      expectRoundsTo(way[7], cells[5].substr(to + 4), 3, rows[0] + ": interval's high end");
    } else {
      EXPECT_EQ(way[0], "1") << "only the base way has no interval: " << rows[0];
    }
    if (way[0] == "2") {
      // The file holds the spread as a fraction and the table as a percentage: 0.0123 becomes 1.23
      // and may be shown as 1.2.
      const std::string spread = figureBetween(cells[6], "±", " %");
      ASSERT_TRUE(isFigure(spread)) << rows[0];
      expectRoundsTo(std::to_string(100 * number(way[9])), spread, 1, rows[0] + ": A/A spread");
    }
    // A way without frames gets an empty list from the map, so it fails here before its median is
    // taken.
    ASSERT_EQ(frames[way[0]].size(), static_cast<std::size_t>(rounds * framesPerRound)) << "way " << way[0];
    expectRoundsTo(std::to_string(medianOf(frames[way[0]])), cells[1], 2, rows[0] + ": median of the frames");
    // The total alone would accept 3 frames in one round and 1 in the other.
    for (int round = 1; round <= rounds; ++round) {
      EXPECT_EQ(framesInRound[way[0]][std::to_string(round)], framesPerRound)
          << "way " << way[0] << ", round " << round;
    }
  }
}

void expectCompleteFrameReport(const std::string& report) {
  using ::testing::HasSubstr;
  EXPECT_EQ(linesStartingWith(report, "Renderer: ").size(), 1u);
  for (int way = 1; way <= 8; ++way) {
    const std::vector<std::string> rows = linesStartingWith(report, "| " + std::to_string(way) + ". ");
    ASSERT_EQ(rows.size(), 1u) << "way " << way;
    if (way == 2) {
      EXPECT_THAT(rows[0], HasSubstr("| the A/A spread: ±"));
    } else if (way > 2) {
      // "| yes | N |" or "| no | N |": judged, and the pixels it lit.
      const std::string yes = figureBetween(rows[0], "| yes | ", " |");
      // A missing marker gives an empty string, which is no whole number, so the row passes only
      // if one of the two forms is there with its count.
      const std::string no = figureBetween(rows[0], "| no | ", " |");
      EXPECT_TRUE(isWholeNumber(yes) || isWholeNumber(no)) << rows[0];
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
