#pragma once

#include <string>
#include <vector>

// The command that starts the Windows program at `path` (a path on this
// machine) under wine as a Windows user would start it, with `arguments`:
// tests/windows/start_under_wine.sh, which says how.
std::vector<std::string> underWine(const std::string& path, const std::vector<std::string>& arguments = {});

// The Windows path by which a program under wine sees the file at `path` (a
// path on this machine): wine shows this machine's root as drive Z.
std::string windowsPath(const std::string& path);

// Why a test under wine does not run when WINEPREFIX names no prefix: the
// prefix is the test command's.
extern const char kWinePrefixSetBy[];

// Text a Windows program wrote, with its CR LF line ends made LF.
std::string withUnixLineEnds(const std::string& text);
