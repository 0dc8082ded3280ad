#pragma once
// Names of the screens and sounds the shell creates by class name.

struct Config {
  static constexpr const char* SPLASH_SCREEN = "SplashScreen";
  static constexpr const char* LEVEL_SCREEN = "LevelSelection";
  static constexpr const char* LEVEL_1 = "Level_1";
  static constexpr const char* BGMUSIC1 = "BgMusic";

  // Short sound effects for the player's touches, created once at start-up.
  static constexpr const char* SFX_SWATCH = "SfxSwatch";            // a colour swatch picked
  static constexpr const char* SFX_TAP = "SfxTap";                  // a tool or category button
  static constexpr const char* SFX_HAIR = "SfxHair";                // a hairstyle picked
  static constexpr const char* SFX_SPARKLE = "SfxSparkle";          // the star effect
  static constexpr const char* SFX_NEXT_OFFERED = "SfxNextOffered";  // Next becomes offered
  static constexpr const char* SFX_NEXT = "SfxNext";                // Next pressed
  static constexpr const char* SFX_RESET = "SfxReset";              // a palette's reset
  static constexpr const char* SFX_ADVERT_CLOSED = "SfxAdvertClosed";
  static constexpr const char* SFX_FANFARE = "SfxFanfare";          // the final stage
  static constexpr const char* SFX_BRUSH = "SfxBrush";              // loops while a stroke moves
  static constexpr const char* SFX_PLAY = "SfxPlay";                // Play on the title
  static constexpr const char* SFX_BACK = "SfxBack";                // the back hand, home
  static constexpr const char* SFX_NOT_YET = "SfxNotYet";           // Next pressed before it is offered
  static constexpr const char* EFFECTS[] = {SFX_SWATCH, SFX_TAP,     SFX_HAIR,  SFX_SPARKLE, SFX_NEXT_OFFERED,
                                            SFX_NEXT,   SFX_RESET,   SFX_ADVERT_CLOSED,      SFX_FANFARE,
                                            SFX_BRUSH,  SFX_PLAY,    SFX_BACK,  SFX_NOT_YET};
};
