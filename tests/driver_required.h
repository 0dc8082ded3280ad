#pragma once
// A test that needs an SDL driver the machine lacks is skipped on a developer's machine and fails
// where CI=true: a CI machine without the driver would otherwise report green having drawn or
// heard nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

inline bool onCi() {
  const char* ci = std::getenv("CI");
  return ci && std::strcmp(ci, "true") == 0;
}

#define SKIP_WITHOUT_DRIVER(why)                                                  \
  do {                                                                            \
    if (onCi()) GTEST_FAIL() << why << " (with CI=true a missing driver fails)"; \
    GTEST_SKIP() << why;                                                          \
  } while (0)
