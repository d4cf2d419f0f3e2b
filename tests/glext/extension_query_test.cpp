#include "glext/extension_query.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/glext/fake_gl_driver.h"
#include "tests/glext/whole_word.h"

namespace {

class ExtensionQuery : public ::testing::Test {
 protected:
  void SetUp() override { fake_gl::reset(); }

  bool supported(const char* extensions, const char* name) {
    fake_gl::driver().extensions = extensions;
    return isExtensionSupported(name);
  }
};

struct Case {
  const char* extensions;
  const char* name;
  bool expected;
};

TEST_F(ExtensionQuery, FindsWholeWordsOnly) {
  const Case kCases[] = {
      {"GL_A GL_B", "GL_A", true},               // first word
      {"GL_A GL_B", "GL_B", true},               // last word, ending the string
      {"GL_A", "GL_A", true},                    // the only word
      {"GL_A\tGL_B\nGL_C", "GL_B", true},        // any white space separates
      {"GL_A GL_B ", "GL_B", true},              // trailing space
      {"GL_AB GL_C", "GL_A", false},             // prefix of a longer name
      {"GL_C GL_XGL_A", "GL_A", false},          // suffix of a longer name
      {"GL_XGL_AB", "GL_A", false},              // inside a longer name
      {"GL_AB GL_A", "GL_A", true},              // whole word after a partial one
      {"GL_XGL_A GL_A", "GL_A", true},           // whole word after a suffix match
      {"aaa aa", "aa", true},                    // overlapping partial matches first
      {"aaa aaaa", "aa", false},                 // overlapping partial matches only
      {"", "GL_A", false},                       // empty string
      {"GL_A GL_B", "", false},                  // an empty name is no word
      {" GL_A GL_B", "", false},                 // not even beside white space
      {"GL_A GL_B", "GL_A GL_B", false},         // a name holding white space is no word
      {nullptr, "GL_A", false},                  // no context, no extension string
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(supported(c.extensions, c.name), c.expected)
        << "\"" << (c.extensions == nullptr ? "(null)" : c.extensions) << "\" / \"" << c.name << "\"";
  }
}

TEST_F(ExtensionQuery, AgreesWithAWordByWordMatcherOnRandomStrings) {
  // Few letters, so that names recur inside longer words and overlap; every
  // kind of white space, and a byte above 127 that must not count as one.
  const std::string kAlphabet = "ab_ab_ \t\n\v\f\r\xe9";
  std::mt19937 random(20240607u);
  auto text = [&](int maxLength) {
    std::string result(std::uniform_int_distribution<int>(0, maxLength)(random), ' ');
    for (char& c : result) {
      c = kAlphabet[std::uniform_int_distribution<std::size_t>(0, kAlphabet.size() - 1)(random)];
    }
    return result;
  };
  int found = 0;
  int notFound = 0;
  for (int i = 0; i < 50000; ++i) {
    const std::string extensions = text(24);
    std::string name = text(5);
    // Half the names are cut from the string itself, so that many are found.
    if (i % 2 == 0 && !extensions.empty()) {
      const std::size_t start = std::uniform_int_distribution<std::size_t>(0, extensions.size() - 1)(random);
      name = extensions.substr(start, std::uniform_int_distribution<std::size_t>(0, 6)(random));
    }
    const bool expected = isWholeWordOf(extensions, name);
    ASSERT_EQ(supported(extensions.c_str(), name.c_str()), expected)
        << "extensions \"" << extensions << "\", name \"" << name << "\"";
    (expected ? found : notFound) += 1;
  }
  // Both answers must have been exercised for the agreement to mean anything.
  EXPECT_GT(found, 2500);
  EXPECT_GT(notFound, 2500);
}

}  // namespace
