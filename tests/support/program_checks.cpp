/*
 * Turns a session's window, its picture and its finished process into gtest results whose failure
 * messages carry the measured values. The size check polls the X server until a deadline; the
 * others judge values already collected, and both process checks share one helper.
 */
#include "tests/support/program_checks.h"

#include "tests/support/wait.h"

const char kNoOpenGl14[] = "error: OpenGL 1.4 not available, don't have vertex arrays";

::testing::AssertionResult takesTheProgramsSize(const ProgramWindow& session, double seconds) {
  int width = 0;
  int height = 0;
  // Writes to the outer variables, so a failure reports the last size read, or 0 x 0 if no query
  // succeeded.
  const auto programsSize = [&] {
    return session.screen().windowSize(session.window(), width, height) && width == 640 && height == 480;
  };
  if (!waitUntil(programsSize, seconds)) {
    return ::testing::AssertionFailure() << "the window is " << width << " x " << height << " after " << seconds
                                         << " s";
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult showsTheModel(const Picture& picture) {
  const long pixels = static_cast<long>(picture.width) * picture.height;
  if (pixels <= 0 || picture.rgb.size() != static_cast<std::size_t>(3 * pixels)) {
    return ::testing::AssertionFailure() << "no picture of " << picture.width << " x " << picture.height;
  }
  const long white = picture.whitePixels();
  const long other = picture.otherPixels();
  // Of 640 x 480 = 307200 pixels, from 6145 to 153599 must be white: exactly a fiftieth (6144) or
  // exactly half (153600) fails.
  if (other != 0 || white * 50 <= pixels || white * 2 >= pixels) {
    return ::testing::AssertionFailure() << white << " white and " << other << " other pixels of " << pixels;
  }
  return ::testing::AssertionSuccess();
}

namespace {

::testing::AssertionResult ended(const ProcessResult& result, int status, const std::string& out,
                                 const std::string& err) {
  // Tested first because a child ended at its deadline can still exit by itself, with its trap's
  // status, and so have `exited` set.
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
  return ended(result, 255, "", kNoOpenGl14 + lineEnd);
}
