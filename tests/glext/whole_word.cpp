/*
 * Collects the text word by word and compares each finished word with the wanted one.
 */
#include "tests/glext/whole_word.h"

#include <cctype>

namespace {

// A byte above 127 may be a negative char, for which isspace is undefined without the cast.
bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

}  // namespace

bool isWholeWordOf(const std::string& text, const std::string& word) {
  std::string current;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    // The extra step at the end closes a last word that no white space follows.
    if (i == text.size() || isSpace(text[i])) {
      if (!current.empty() && current == word) {
        return true;
      }
      current.clear();
    } else {
      current += text[i];
    }
  }
  return false;
}
