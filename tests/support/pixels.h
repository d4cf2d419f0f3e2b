#pragma once

#include <functional>

// What the tests judge in a picture: the program draws pure white lines on
// pure black, whichever rasterizer draws them.

// One pixel as RGB bytes.
inline bool pureWhite(const unsigned char* rgb) { return rgb[0] == 255 && rgb[1] == 255 && rgb[2] == 255; }
inline bool pureBlack(const unsigned char* rgb) { return rgb[0] == 0 && rgb[1] == 0 && rgb[2] == 0; }

// Which pixels of a picture, `width` × `height`, are white, by column and
// row (counted from whichever corner the picture starts at).
struct WhiteMap {
  int width;
  int height;
  std::function<bool(int x, int y)> white;
};

// White pixels of `part` with no white pixel within one pixel at the same
// place of `whole`, shifted by (dx, dy): 0 when `whole` shows every line of
// `part` where it should, give or take the pixel by which two rasterizers, or
// two sizes of one picture, may differ.
inline int unmatchedWhite(const WhiteMap& part, const WhiteMap& whole, int dx = 0, int dy = 0) {
  int count = 0;
  for (int y = 0; y < part.height; ++y) {
    for (int x = 0; x < part.width; ++x) {
      if (!part.white(x, y)) {
        continue;
      }
      bool found = false;
      for (int ny = y + dy - 1; ny <= y + dy + 1 && !found; ++ny) {
        for (int nx = x + dx - 1; nx <= x + dx + 1 && !found; ++nx) {
          found = nx >= 0 && ny >= 0 && nx < whole.width && ny < whole.height && whole.white(nx, ny);
        }
      }
      count += found ? 0 : 1;
    }
  }
  return count;
}
