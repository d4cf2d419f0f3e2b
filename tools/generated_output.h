#pragma once

#include <string>

// The end of a generator's main: writes `text` to the file named by the one
// argument, or to standard output when there is none. Returns the process's
// exit status: 0 when all was written, 1 when it could not be, 2 for a wrong
// command line (with `usage` printed).
int writeGeneratedText(const std::string& text, int argc, char** argv, const char* usage);
