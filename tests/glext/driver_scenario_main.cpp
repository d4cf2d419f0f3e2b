#include "tests/glext/driver_scenario.h"

#include <gtest/gtest.h>

#include <cstdlib>

void expectEnvironment(const char* variable) {
  EXPECT_NE(std::getenv(variable), nullptr) << variable << " is set by the test registration";
}

// The main of the programs whose suites run one at a time under an
// environment of their own: a filter that selects nothing must not pass.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  return ::testing::UnitTest::GetInstance()->test_to_run_count() == 0 ? 1 : result;
}
