#include <gtest/gtest.h>

#include "tests/support/loaded_libraries.h"

// GLUT closes its display at exit, after the last test: every library loaded
// by then is kept for the leak check that follows.

namespace {

class KeepLibrariesLoaded : public ::testing::Environment {
 public:
  void TearDown() override { keepLoadedLibraries(); }
};

const ::testing::Environment* const kKeepLibrariesLoaded =
    ::testing::AddGlobalTestEnvironment(new KeepLibrariesLoaded);

}  // namespace
