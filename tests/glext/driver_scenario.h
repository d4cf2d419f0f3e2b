#pragma once

// For suites that run only under the environment their test registration
// gives them (see wire_orbit_driver_scenario): fails the test when
// `variable` is not set, so that a suite run without it cannot pass by
// testing the unaltered driver.
void expectEnvironment(const char* variable);
