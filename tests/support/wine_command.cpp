/*
 * Builds command lines that start programs through wine, and converts Unix paths to Windows form
 * and CRLF text to LF.
 */
#include "tests/support/wine_command.h"

#include <algorithm>

const char kWinePrefixSetBy[] = "run tools/test.sh, which starts wine for the tests under it";

std::vector<std::string> underWine(const std::string& path, const std::vector<std::string>& arguments) {
  std::vector<std::string> command = {WIRE_ORBIT_WINE_START, path};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return command;
}

// Needs an absolute path: "/tmp/a" gives "Z:\tmp\a", but "a" gives the drive-relative "Z:a".
std::string windowsPath(const std::string& path) {
  std::string windows = "Z:" + path;
  std::replace(windows.begin(), windows.end(), '/', '\\');
  return windows;
}

std::string withUnixLineEnds(const std::string& text) {
  std::string unix;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only a CR directly before LF goes: "a\r\r\n" becomes "a\r\n", and a final CR stays.
    if (text[i] != '\r' || i + 1 >= text.size() || text[i + 1] != '\n') {
      unix += text[i];
    }
  }
  return unix;
}
