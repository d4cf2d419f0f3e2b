#include "tests/support/program_checks.h"

#include <cstddef>

::testing::AssertionResult hasTheProgramsSize(const ProgramWindow& session) {
  int width = 0;
  int height = 0;
  if (!session.screen().windowSize(session.window(), width, height)) {
    return ::testing::AssertionFailure() << "the window's size is unknown";
  }
  if (width != 640 || height != 480) {
    return ::testing::AssertionFailure() << "the window is " << width << " x " << height;
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult showsTheModel(const std::vector<unsigned char>& rgb, int width, int height) {
  const long pixels = static_cast<long>(width) * height;
  if (pixels <= 0 || rgb.size() != static_cast<std::size_t>(3 * pixels)) {
    return ::testing::AssertionFailure() << "no picture of " << width << " x " << height;
  }
  long white = 0;
  long other = 0;
  for (std::size_t i = 0; i < rgb.size(); i += 3) {
    const bool grey = rgb[i] == rgb[i + 1] && rgb[i + 1] == rgb[i + 2];
    white += grey && rgb[i] == 255 ? 1 : 0;
    other += grey && (rgb[i] == 0 || rgb[i] == 255) ? 0 : 1;
  }
  if (other != 0 || white * 50 <= pixels || white * 2 >= pixels) {
    return ::testing::AssertionFailure() << white << " white and " << other << " other pixels of " << pixels;
  }
  return ::testing::AssertionSuccess();
}

namespace {

::testing::AssertionResult ended(const ProcessResult& result, int status, const std::string& out,
                                 const std::string& err) {
  if (result.timedOut) {
    return ::testing::AssertionFailure() << "still running at the deadline";
  }
  if (!result.exited) {
    return ::testing::AssertionFailure() << "ended by signal " << result.signal;
  }
  if (result.exitStatus != status || result.out != out || result.err != err) {
    return ::testing::AssertionFailure() << "status " << result.exitStatus << ", standard output \"" << result.out
                                         << "\", standard error \"" << result.err << "\"";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace

::testing::AssertionResult endedWhenClosed(const ProcessResult& result, const std::string& out) {
  return ended(result, 0, out, "");
}

::testing::AssertionResult stoppedWithoutOpenGL14(const ProcessResult& result, const std::string& lineEnd) {
  return ended(result, 255, "", "error: OpenGL 1.4 not available, don't have vertex arrays" + lineEnd);
}
