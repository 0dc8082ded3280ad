#pragma once
// A test suite that draws with SDL's software renderer into offscreen windows: the video
// subsystem is started once for the suite.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

struct OffscreenVideoSuite : testing::Test {
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
  }
  static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS); }
};
