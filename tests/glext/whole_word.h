#pragma once

#include <string>

// Whether `word` is one of the white-space separated words of `text`: the
// plainest reading of an extension string, against which the extension
// query is checked on inputs made up by the tests and by the fuzzer.
bool isWholeWordOf(const std::string& text, const std::string& word);
