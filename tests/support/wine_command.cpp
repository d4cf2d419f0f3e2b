#include "tests/support/wine_command.h"

std::vector<std::string> underWine(const std::string& wine, const std::string& path,
                                   const std::vector<std::string>& arguments) {
  std::string windowsPath = "Z:" + path;
  for (char& c : windowsPath) {
    c = c == '/' ? '\\' : c;
  }
  // "&&" ends the set command.
  std::vector<std::string> command = {wine, "cmd", "/c", "set", "DISPLAY=&&", windowsPath};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return command;
}

std::string withUnixLineEnds(const std::string& text) {
  std::string unix;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' || i + 1 >= text.size() || text[i + 1] != '\n') {
      unix += text[i];
    }
  }
  return unix;
}
