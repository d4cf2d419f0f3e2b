#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/program_checks.h"
#include "tests/support/program_window.h"
#include "tests/support/wine_command.h"

// The Windows installer under wine, as a Windows user runs it: msiexec's
// silent install, the Start-menu shortcut, a second install of the same
// version, an upgrade from an older one, and the silent removal. Each test
// has a wine prefix of its own, so that what it installs meets nothing
// another test installed.

namespace {

namespace fs = std::filesystem;

const std::string kInstaller = WIRE_ORBIT_WINDOWS_INSTALLER;
const std::string kOlderInstaller = WIRE_ORBIT_WINDOWS_OLDER_INSTALLER;
const std::string kShortcutTool = WIRE_ORBIT_WINDOWS_SHORTCUT;
// The zip's folder, whose files the installer must install as they are.
const fs::path kZipFolder = fs::path(WIRE_ORBIT_WINDOWS_PROGRAM).parent_path();

const char kInstallFolder[] = "drive_c/Program Files/wire.orbit";
const char kInstalledProgram[] = "C:\\Program Files\\wire.orbit\\wire-orbit.exe";

// The Windows path of a file given by its path under the prefix's drive_c.
std::string onDriveC(std::string file) {
  std::replace(file.begin(), file.end(), '/', '\\');
  return "C:\\" + file;
}

std::string contents(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The last `count` steps of an msiexec log: its lines but the properties,
// which it lists at its end.
std::string lastSteps(const std::string& log, std::size_t count) {
  std::vector<std::string> steps;
  std::size_t start = 0;
  while (start < log.size()) {
    const std::size_t end = std::min(log.find('\n', start), log.size());
    const std::string line = log.substr(start, end + 1 - start);
    if (line.rfind("Property(", 0) != 0) {
      steps.push_back(line);
    }
    start = end + 1;
  }
  std::string last;
  for (std::size_t i = steps.size() > count ? steps.size() - count : 0; i < steps.size(); ++i) {
    last += steps[i];
  }
  return last;
}

// Every file and folder under `top`, by its path from there. Links are
// named, not followed: a prefix links some of the user's folders to HOME.
std::set<std::string> entriesUnder(const fs::path& top) {
  std::set<std::string> entries;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(top, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    entries.insert(it->path().lexically_relative(top).generic_string());
  }
  return entries;
}

// A prefix's registry as wine keeps it in its .reg files: each key, by file
// and path, with the lines of its values. The times wine writes beside each
// key are left out.
using Registry = std::map<std::string, std::set<std::string>>;

void readRegistryFile(const fs::path& file, Registry& registry) {
  static const std::regex keyLine(R"(^\[(.*)\]( \d+)?$)");
  std::ifstream in(file);
  std::string line;
  std::string key;
  std::smatch match;
  while (std::getline(in, line)) {
    if (std::regex_match(line, match, keyLine)) {
      key = file.filename().string() + ":" + match[1].str();
      registry[key];
    } else if (!key.empty() && !line.empty() && line[0] != '#') {
      registry[key].insert(line);
    }
  }
}

// A wine prefix of the test's own: a wine session made from the test
// command's prefix (WINEPREFIX) as every start under wine makes one
// (tests/windows/wine_session.sh), beside that command's sessions so that it
// ends the prefix's wineserver if the test is killed. Ended and removed at
// the test's end.
class WinePrefix {
 public:
  WinePrefix() {
    const char* source = std::getenv("WINEPREFIX");
    const char* sessions = std::getenv("WIRE_ORBIT_WINE_SESSIONS");
    if (source == nullptr) {
      return;
    }
    std::string pattern = (sessions != nullptr ? std::string(sessions) + "/installer" : std::string(source) + ".installer") +
                          ".XXXXXX";
    if (mkdtemp(&pattern[0]) == nullptr) {
      return;
    }
    path_ = pattern;
    const ProcessResult copy = runProcess({WIRE_ORBIT_WINE_SESSION, "copy", path_.string()});
    copied_ = copy.exited && copy.exitStatus == 0;
  }
  ~WinePrefix() {
    if (!path_.empty()) {
      runProcess({WIRE_ORBIT_WINE_SESSION, "end", path_.string()});
    }
  }
  WinePrefix(const WinePrefix&) = delete;
  WinePrefix& operator=(const WinePrefix&) = delete;

  bool ok() const { return copied_; }
  const fs::path& path() const { return path_; }

  // What starts a program under wine from this prefix (start_under_wine.sh)
  // needs besides the test command's own settings: its name.
  std::vector<std::string> environment() const { return {"WINEPREFIX=" + path_.string()}; }

  // Runs a wine command here with no X server, as the installer needs none,
  // then waits for the prefix's wineserver to end, so that the registry is
  // on disk and the prefix can be copied. Wine's settings, such as no
  // debugger to wait on a crash, are the test command's (wine_settings in
  // tools/lib/windows.sh).
  ProcessResult wine(const std::vector<std::string>& arguments) const {
    std::vector<std::string> command = {WIRE_ORBIT_WINE_SESSION, "run", path_.string(), WIRE_ORBIT_WINE};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const ProcessResult result = runProcess(command, {}, {"DISPLAY"}, 120);
    runProcess({WIRE_ORBIT_WINE_SESSION, "run", path_.string(), WIRE_ORBIT_WINESERVER, "-w"}, {}, {}, 60);
    return result;
  }

  // msiexec's status for a silent install (/i) or removal (/x) of `msi`,
  // which prints nothing: what wine said and the end of msiexec's own log
  // are kept for why().
  int msiexec(const std::string& action, const std::string& msi) {
    const fs::path log = path_ / "msiexec.log";
    const ProcessResult result =
        wine({"msiexec", action, windowsPath(msi), "/qn", "/l*v", windowsPath(log.string())});
    why_ = "wine said: " + result.err + "\nmsiexec's log ends:\n" + lastSteps(contents(log), 30);
    return result.exited ? result.exitStatus : -1;
  }
  const std::string& why() const { return why_; }

  std::set<std::string> files() const { return entriesUnder(path_ / "drive_c"); }

  Registry registry() const {
    Registry registry;
    readRegistryFile(path_ / "system.reg", registry);
    readRegistryFile(path_ / "user.reg", registry);
    return registry;
  }

 private:
  fs::path path_;
  bool copied_ = false;
  std::string why_;
};

// The keys, as Registry names them, under which the list of installed apps
// has an entry named wire.orbit: one for each product installed.
std::vector<std::string> appEntries(const Registry& registry) {
  const std::string uninstall = "system.reg:Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\";
  std::vector<std::string> entries;
  for (const auto& [key, values] : registry) {
    if (key.compare(0, uninstall.size(), uninstall) == 0 && values.count("\"DisplayName\"=\"wire.orbit\"") == 1) {
      entries.push_back(key);
    }
  }
  return entries;
}

// The Start-menu shortcuts named wire.orbit in the prefix, as paths under it.
std::vector<std::string> shortcuts(const std::set<std::string>& files) {
  std::vector<std::string> found;
  for (const std::string& file : files) {
    if (fs::path(file).filename() == "wire.orbit.lnk") {
      found.push_back(file);
    }
  }
  return found;
}

// What `shortcut read` prints of the shortcut at `file` (a path under
// drive_c), by name.
std::map<std::string, std::string> readShortcut(const WinePrefix& prefix, const std::string& file) {
  const ProcessResult result = prefix.wine({kShortcutTool, "read", onDriveC(file)});
  std::map<std::string, std::string> fields;
  std::string text = withUnixLineEnds(result.out);
  for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = text.substr(start, end - start);
    const std::size_t colon = line.find(": ");
    if (colon != std::string::npos) {
      fields[line.substr(0, colon)] = line.substr(colon + 2);
    }
  }
  return fields;
}

// The path under the prefix of a Windows path on drive C.
fs::path inPrefix(const WinePrefix& prefix, std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return prefix.path() / "drive_c" / path.substr(3);
}

// The files the install put into Program Files are the zip's, byte for byte,
// and nothing else.
void expectTheZipsFiles(const WinePrefix& prefix) {
  const fs::path installed = prefix.path() / kInstallFolder;
  const std::set<std::string> files = entriesUnder(installed);
  EXPECT_EQ(files, entriesUnder(kZipFolder));
  for (const std::string& file : files) {
    if (fs::is_regular_file(installed / file)) {
      EXPECT_TRUE(contents(installed / file) == contents(kZipFolder / file)) << file << " is not the zip's";
    }
  }
}

class WindowsInstallerTest : public ::testing::Test {
 public:
  void SetUp() override {
    if (std::getenv("WINEPREFIX") == nullptr) {
      GTEST_SKIP() << "WINEPREFIX is not set: " << kWinePrefixSetBy;
    }
    ASSERT_TRUE(prefix_.ok()) << "could not copy the wine prefix into " << prefix_.path();
  }

 protected:
  WinePrefix prefix_;
};

// Installed silently for all users: the zip's files in Program Files, a
// Start-menu shortcut that starts the installed program in its folder with
// the program's icon, and one entry in the list of installed apps with the
// name, version, publisher, address and icon.
TEST_F(WindowsInstallerTest, InstallsTheFilesAShortcutAndAnEntry) {
  ASSERT_EQ(prefix_.msiexec("/i", kInstaller), 0) << prefix_.why();
  expectTheZipsFiles(prefix_);

  const std::vector<std::string> found = shortcuts(prefix_.files());
  ASSERT_EQ(found.size(), 1u) << "not one shortcut named wire.orbit";
  // Windows Installer puts the shortcut of an install for all users into the
  // Start menu of all users; wine 8 puts it into the installing user's.
  EXPECT_NE(found[0].find("/Start Menu/Programs/wire.orbit.lnk"), std::string::npos) << found[0];
  const std::map<std::string, std::string> shortcut = readShortcut(prefix_, found[0]);
  EXPECT_EQ(shortcut.count("target") ? shortcut.at("target") : "", kInstalledProgram);
  EXPECT_EQ(shortcut.count("arguments") ? shortcut.at("arguments") : "?", "");
  EXPECT_EQ(shortcut.count("directory") ? shortcut.at("directory") : "", "C:\\Program Files\\wire.orbit\\");
  const std::string icon = contents(WIRE_ORBIT_ICON);
  ASSERT_TRUE(shortcut.count("icon"));
  EXPECT_TRUE(contents(inPrefix(prefix_, shortcut.at("icon"))) == icon) << "the shortcut's icon is not the program's";

  const Registry registry = prefix_.registry();
  const std::vector<std::string> entries = appEntries(registry);
  ASSERT_EQ(entries.size(), 1u);
  const std::set<std::string>& entry = registry.at(entries[0]);
  for (const std::string value : {"\"DisplayVersion\"=\"" WIRE_ORBIT_VERSION "\"",
                                  "\"Publisher\"=\"The wire.orbit developers\"",
                                  "\"URLInfoAbout\"=\"https://wire-orbit.example.org/\""}) {
    EXPECT_EQ(entry.count(value), 1u) << value;
  }
  // The list's icon is the product's, kept where Windows Installer keeps it
  // for a product installed for all users (system.reg's Classes).
  const std::regex productIcon(R"re("ProductIcon"="(.*)")re");
  std::vector<std::string> icons;
  for (const auto& [key, values] : registry) {
    std::smatch match;
    for (const std::string& value : values) {
      if (key.rfind("system.reg:Software\\\\Classes\\\\Installer\\\\Products\\\\", 0) == 0 &&
          std::regex_match(value, match, productIcon)) {
        std::string path = match[1].str();
        path.erase(std::unique(path.begin(), path.end(), [](char a, char b) { return a == '\\' && b == '\\'; }),
                   path.end());
        icons.push_back(path);
      }
    }
  }
  ASSERT_EQ(icons.size(), 1u) << "not one product for all users with an icon";
  EXPECT_TRUE(contents(inPrefix(prefix_, icons[0])) == icon) << icons[0] << " is not the program's icon";
}

// Started as a click on its Start-menu shortcut starts it (see
// tests/windows/shortcut.cpp), the installed program draws its window and
// ends with 0 once the window is closed.
TEST_F(WindowsInstallerTest, ProgramStartedFromTheShortcutDrawsAndEndsWithZero) {
  ASSERT_EQ(prefix_.msiexec("/i", kInstaller), 0) << prefix_.why();
  const std::vector<std::string> found = shortcuts(prefix_.files());
  ASSERT_EQ(found.size(), 1u);
  ProgramWindow session(underWine(kShortcutTool, {"open", onDriveC(found[0])}), prefix_.environment(), {}, 60);
  ASSERT_TRUE(session.started()) << "no window; the shortcut's start said: " << session.program().errorSoFar();
  // The first picture with anything in it may be caught while wine is still
  // putting the first frame on the screen; the model must show within the
  // deadline, as the program's own tests look for it.
  const auto drawn = [](const Picture& picture) { return bool(showsTheModel(picture)); };
  EXPECT_TRUE(showsTheModel(session.captureWhen(drawn, 20)));
  // Its own console has its lines; the shortcut's start passes on nothing.
  EXPECT_TRUE(endedWhenClosed(session.close(30), ""));
}

// A second install: of the same version, which repairs the one installed;
// of a newer version over an older one, which replaces it; of an older one
// over a newer, which is refused. Each leaves one product, one entry in the
// list of installed apps, of the version expected, and the zip's files.
TEST_F(WindowsInstallerTest, ASecondInstallLeavesOneCopy) {
  struct Case {
    const char* name;
    std::string first;
    std::string second;
    bool refused;
  };
  for (const Case& c : {Case{"the same version again", kInstaller, kInstaller, false},
                        Case{"a newer version over an older", kOlderInstaller, kInstaller, false},
                        Case{"an older version over a newer", kInstaller, kOlderInstaller, true}}) {
    SCOPED_TRACE(c.name);
    WinePrefix prefix;
    ASSERT_TRUE(prefix.ok());
    ASSERT_EQ(prefix.msiexec("/i", c.first), 0) << prefix.why();
    const int status = prefix.msiexec("/i", c.second);
    if (c.refused) {
      EXPECT_NE(status, 0);
    } else {
      EXPECT_EQ(status, 0) << prefix.why();
    }
    const Registry registry = prefix.registry();
    const std::vector<std::string> entries = appEntries(registry);
    ASSERT_EQ(entries.size(), 1u) << "not one entry in the list of installed apps";
    EXPECT_EQ(registry.at(entries[0]).count("\"DisplayVersion\"=\"" WIRE_ORBIT_VERSION "\""), 1u);
    EXPECT_EQ(shortcuts(prefix.files()).size(), 1u);
    expectTheZipsFiles(prefix);
  }
}

// A key named by a code, such as a product's or a component's: 32 hex
// digits, as Windows Installer packs them, or a GUID in braces.
bool namedByACode(const std::string& key) {
  static const std::regex code(R"(.*\\([0-9A-Fa-f]{32}|\{[-0-9A-Fa-f]{36}\})(\\.*)?)");
  return std::regex_match(key, code);
}

// After an install of an older version, an upgrade and a silent removal,
// the prefix holds nothing of it: no file or folder that was not there
// before, and no key or value in the registry. Wine changes some of both by
// itself: it makes Windows Installer's own folder and the empty keys that
// gather its products, and rewrites the keys of its display devices and
// monitors at each start.
TEST_F(WindowsInstallerTest, RemovalLeavesNothingOfIt) {
  const std::set<std::string> filesBefore = prefix_.files();
  const Registry registryBefore = prefix_.registry();
  ASSERT_EQ(prefix_.msiexec("/i", kOlderInstaller), 0) << prefix_.why();
  ASSERT_EQ(prefix_.msiexec("/i", kInstaller), 0) << prefix_.why();
  ASSERT_EQ(prefix_.msiexec("/x", kInstaller), 0) << prefix_.why();

  std::vector<std::string> leftFiles;
  for (const std::string& file : prefix_.files()) {
    if (filesBefore.count(file) == 0 && file != "windows/Installer") {
      leftFiles.push_back(file);
    }
  }
  EXPECT_EQ(leftFiles, std::vector<std::string>{}) << "files the removal left";

  std::vector<std::string> leftInRegistry;
  // Wine 10 names the control set by its number.
  const std::regex devices(
      R"(system\.reg:System\\\\(CurrentControlSet|ControlSet\d+)\\\\(Control\\\\Class|Enum)\\\\.*)");
  for (const auto& [key, values] : prefix_.registry()) {
    if (std::regex_match(key, devices)) {
      continue;
    }
    const auto before = registryBefore.find(key);
    if (before == registryBefore.end() && namedByACode(key)) {
      leftInRegistry.push_back(key);
    }
    for (const std::string& value : values) {
      if (before == registryBefore.end() || before->second.count(value) == 0) {
        leftInRegistry.push_back(key + ": " + value);
      }
    }
  }
  EXPECT_EQ(leftInRegistry, std::vector<std::string>{}) << "keys and values the removal left";
}

}  // namespace
