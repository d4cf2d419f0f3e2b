/*
 * Writes a benchmark's figures as two comma-separated files, first the single frame times, then
 * the figures for each way. Both writers take a Path, open it, print their rows and end in finish,
 * which closes the stream. A path that did not fit travels on with fits false and stops at
 * openForWriting, its message already printed. The second file is not begun when the first fails.
 */
#include "bench/frame_data.h"

#include <cmath>
#include <cstdio>

namespace {

// A file's path: the prefix and an ending.
struct Path {
  char text[4096];
  bool fits;
};

Path pathOf(const char* prefix, const char* ending) {
  Path path{};
  const int length = std::snprintf(path.text, sizeof path.text, "%s%s", prefix, ending);
  // snprintf returns the length the whole text needs, without the terminator: 4095 characters fit,
  // 4096 do not.
  path.fits = length >= 0 && length < static_cast<int>(sizeof path.text);
  if (!path.fits) {
    std::fprintf(stderr, "error: the path %s%s is too long\n", prefix, ending);
  }
  return path;
}

// Binary mode: the same LF line ends from the Windows build as from Linux.
std::FILE* openForWriting(const Path& path) {
  if (!path.fits) {
    return nullptr;
  }
  std::FILE* file = std::fopen(path.text, "wb");
  if (file == nullptr) {
    std::fprintf(stderr, "error: cannot write %s\n", path.text);
  }
  return file;
}

// Closes the file; false, having said why, when anything written was lost.
bool finish(std::FILE* file, const Path& path) {
  // Read before fclose, after which the stream may not be touched. fclose flushes what is still
  // buffered, so a full disk may show only there.
  const bool written = std::ferror(file) == 0;
  if (std::fclose(file) != 0 || !written) {
    std::fprintf(stderr, "error: cannot write %s\n", path.text);
    return false;
  }
  return true;
}

bool writeTimes(const Path& path, const WayResult (&results)[kDrawingWayCount], const WaySamples& samples,
                int framesPerRound) {
  std::FILE* file = openForWriting(path);
  if (file == nullptr) {
    return false;
  }
  std::fputs("way,round,ms\n", file);
  for (int w = 0; w < kDrawingWayCount; ++w) {
    if (!results[w].ran) {
      continue;
    }
    for (int i = 0; i < samples[w].size(); ++i) {
      // With 30 frames per round, samples 0 to 29 give round 1 and sample 30 gives round 2;
      // framesPerRound must not be 0.
      std::fprintf(file, "%d,%d,%.6f\n", w + 1, i / framesPerRound + 1, samples[w][i]);
    }
  }
  return finish(file, path);
}

bool writeWays(const Path& path, const WayResult (&results)[kDrawingWayCount], int base, double spread) {
  std::FILE* file = openForWriting(path);
  if (file == nullptr) {
    return false;
  }
  std::fputs("way,label,median_ms,p10_ms,p90_ms,ratio,ratio_low,ratio_high,base,spread\n", file);
  for (int w = 0; w < kDrawingWayCount; ++w) {
    const WayResult& result = results[w];
    if (!result.ran) {
      continue;
    }
    // The label goes out unquoted, so a comma in it would shift the columns.
    std::fprintf(file, "%d,%s,%.6f,%.6f,%.6f,%.6f,%.6f,%.6f,%d,", w + 1, kDrawingWays[w].label, result.summary.median,
                 result.summary.p10, result.summary.p90, result.ratio.median, result.ratio.low, result.ratio.high,
                 base + 1);
    // C libraries spell a printed NaN differently, so the word is written out here.
    if (std::isnan(spread)) {
      std::fputs("nan\n", file);
    } else {
      std::fprintf(file, "%.6f\n", spread);
    }
  }
  return finish(file, path);
}

}  // namespace

bool writeFrameData(const char* prefix, const WayResult (&results)[kDrawingWayCount], const WaySamples& samples,
                    int framesPerRound, int base, double spread) {
  return writeTimes(pathOf(prefix, "-times.csv"), results, samples, framesPerRound) &&
         writeWays(pathOf(prefix, "-ways.csv"), results, base, spread);
}
