/*
 * Turns the linked platform's record into skips and program starts. SetUp consults the record
 * before a test's body runs; start and run then take the command, the variables to unset and the
 * window time limit from it. They differ in the display: run passes that of the given screen,
 * start leaves it to ProgramWindow.
 */
#include "tests/app/program_launcher.h"

#include <cstdlib>

const char kUsingBuffers[] = "using vertex buffer objects";

void ProgramTest::SetUp() {
  const ProgramLauncher& launcher = programLauncher();
  // Looked up by the bare test name, without its suite, so a renamed test no longer matches its
  // entry and runs.
  const auto cannot = launcher.cannotRun.find(::testing::UnitTest::GetInstance()->current_test_info()->name());
  if (cannot != launcher.cannotRun.end()) {
    GTEST_SKIP() << launcher.platform << " cannot run this: " << cannot->second;
  }
  // A variable set to an empty value passes; the first unset one in name order is reported.
  for (const auto& [variable, setBy] : launcher.required) {
    if (std::getenv(variable.c_str()) == nullptr) {
      GTEST_SKIP() << variable << " is not set: " << setBy;
    }
  }
}

namespace {

std::vector<std::string> withSettings(std::vector<std::string> environment, const std::vector<std::string>& settings) {
  environment.insert(environment.end(), settings.begin(), settings.end());
  return environment;
}

}  // namespace

ProgramWindow ProgramTest::start(const std::vector<std::string>& settings, ProgramWindow::Mapping mapping) {
  const ProgramLauncher& launcher = programLauncher();
  return ProgramWindow(launcher.command, withSettings(launcher.environment, settings), launcher.unset,
                       launcher.windowSeconds, mapping);
}

ProcessResult ProgramTest::run(const VirtualDisplay& screen, const std::vector<std::string>& settings) {
  const ProgramLauncher& launcher = programLauncher();
  return runProcess(launcher.command, environmentOn(screen, settings), launcher.unset, launcher.windowSeconds);
}

std::vector<std::string> ProgramTest::environmentOn(const VirtualDisplay& screen,
                                                    const std::vector<std::string>& settings) {
  // Order: the screen's entry, the platform's, then the test's; duplicates are kept.
  return withSettings({screen.environment()}, withSettings(programLauncher().environment, settings));
}

std::string ProgramTest::withoutDriverWarnings(const std::string& out) {
  const std::string warning = "Warning: extension 'GL_ARB_vertex_buffer_object' cannot be disabled\n";
  std::string rest = out;
  // Searching from the front again also catches a warning formed by joining the text around an
  // erased one.
  for (std::size_t at = rest.find(warning); at != std::string::npos; at = rest.find(warning)) {
    rest.erase(at, warning.size());
  }
  return rest;
}
