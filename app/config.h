#pragma once
// Names of the screens and sounds the shell creates by class name.

struct Config {
  static constexpr const char* SPLASH_SCREEN = "SplashScreen";
  static constexpr const char* LEVEL_SCREEN = "LevelSelection";
  static constexpr const char* LEVEL_1 = "Level_1";
  static constexpr const char* BGMUSIC1 = "BgMusic";
};
