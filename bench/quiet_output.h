#pragma once

#include <cstdio>

// Sends what is written to `stream` (the standard output or error stream)
// nowhere until restoreOutput: for code under measurement that prints a line
// every time it runs. Returns the handle that restoreOutput takes, or -1 when
// the stream could not be redirected and prints as before.
int silenceOutput(std::FILE* stream);

// Points `stream` back where it went before silenceOutput returned `saved`.
void restoreOutput(std::FILE* stream, int saved);
