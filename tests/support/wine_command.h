#pragma once

#include <string>
#include <vector>

// The command that starts the Windows program at `path` (a path on this
// machine) under `wine` as a Windows user would start it: by its Windows
// path, in an environment without DISPLAY (wine copies the variable in, and
// GLUT would take it for a display device), while wine itself reaches the X
// server through it.
std::vector<std::string> underWine(const std::string& wine, const std::string& path,
                                   const std::vector<std::string>& arguments = {});

// Text a Windows program wrote, with its CR LF line ends made LF.
std::string withUnixLineEnds(const std::string& text);
