/*
 * Lists a full game as steps, each with an action and the sounds expected from it. The steps
 * depend on the state left by the ones before, so they must run in order on one fixture that
 * starts at stage 1. The helpers cover the two longer moves: visiting the whole wardrobe and
 * passing an advert break.
 */
#pragma once
// One game on the play screen, step by step, with the sound effects each step makes, in order;
// shared by the tests that listen through the recording sound service and through real audio.
#include <functional>
#include <string>
#include <vector>

#include "app/config.h"
#include "tests/play_fixture.h"

struct EffectStep {
  const char* what;
  std::function<void()> act;
  std::vector<std::string> sounds;
};

inline void visitAllCategories(PlayFixture& f) {
  // A press moves to the category's stage, or refills the racks if the game is already there. Next
  // is offered on entering a category stage once all the visited flags are set, so its sound
  // follows the last tap.
  for (const auto& cat : kCategories) f.press(buttonName(cat.category));
}

// A break started by `trigger`, answered by the advert service with `answer` when asked.
inline void runBreak(PlayFixture& f, const std::function<void()>& trigger, platform::AdEvent answer) {
  // The trigger only starts the break; three seconds of game time pass before the answer is sent.
  // The answer goes through the recording advert service, so the game must have been built with
  // that one and not with the house adverts.
  trigger();
  f.h.advanceMs(3000);
  f.h.ads.send(answer);
}

// From stage 1 of a new play screen to the final stage.
inline std::vector<EffectStep> effectRoad(PlayFixture& f) {
  using platform::AdEvent;
  // The actions hold a reference to f, so the fixture must outlive the returned list. The offer
  // sound is expected only when Next first appears on a stage: the first hairstyle has it, the
  // second does not. The wardrobe step starts with the dress category already open, so its first
  // tap refills the racks and the other five change stage, giving six taps and one offer. A closed
  // advert has a sound of its own, while a failed one adds none.
  return {
      {"makeup tool", [&] { f.press("machiaj_btn"); }, {Config::SFX_TAP}},
      {"makeup swatch", [&] { f.pressIn("machiaj", "machiaj3"); }, {Config::SFX_SWATCH}},
      {"makeup reset", [&] { f.pressIn("machiaj", "reset_machiaj"); }, {Config::SFX_RESET}},
      {"back hand", [&] { f.press("mana_mc"); }, {Config::SFX_BACK}},
      {"lipstick tool", [&] { f.press("ruj_btn"); }, {Config::SFX_TAP}},
      {"lipstick swatch", [&] { f.pressIn("ruj_holder", "ruj5"); }, {Config::SFX_SWATCH}},
      {"lipstick reset", [&] { f.pressIn("ruj_holder", "reset_ruj"); }, {Config::SFX_RESET}},
      {"back again", [&] { f.press("mana_mc"); }, {Config::SFX_BACK}},
      {"texture tool", [&] { f.press("ruj_texturi"); }, {Config::SFX_TAP}},
      {"texture pick (its star effect)", [&] { f.pressIn("ruj_holder", "textura_ruj2"); }, {Config::SFX_SPARKLE}},
      {"back with all three done: Next offered", [&] { f.press("mana_mc"); },
       {Config::SFX_BACK, Config::SFX_NEXT_OFFERED}},
      {"Next", [&] { f.press("next1"); }, {Config::SFX_NEXT}},
      {"first hairstyle", [&] { f.press("hairstyle3"); },
       {Config::SFX_HAIR, Config::SFX_SPARKLE, Config::SFX_NEXT_OFFERED}},
      {"another hairstyle: Next is already offered", [&] { f.press("hairstyle7"); },
       {Config::SFX_HAIR, Config::SFX_SPARKLE}},
      {"Next to the dye", [&] { f.press("next1"); }, {Config::SFX_NEXT}},
      {"dye swatch", [&] { f.pressIn("hairstyle_holder", "machiaj9"); }, {Config::SFX_SWATCH}},
      {"dye size", [&] { f.pressIn("hairstyle_holder", "marime2"); }, {Config::SFX_SWATCH}},
      {"dye reset", [&] { f.pressIn("hairstyle_holder", "reset_hairstyle_holder"); }, {Config::SFX_RESET}},
      {"first break, closed", [&] { runBreak(f, [&] { f.press("next_vopsea"); }, AdEvent::Closed); },
       {Config::SFX_NEXT, Config::SFX_ADVERT_CLOSED}},
      {"a category", [&] { f.press("rochii_btn"); }, {Config::SFX_TAP}},
      {"a rack (its star effect)", [&] { f.press("rochiitrei_holder"); }, {Config::SFX_SPARKLE}},
      {"all categories: Next offered at the last", [&] { visitAllCategories(f); },
       {Config::SFX_TAP, Config::SFX_TAP, Config::SFX_TAP, Config::SFX_TAP, Config::SFX_TAP, Config::SFX_TAP,
        Config::SFX_NEXT_OFFERED}},
      {"second break, failed", [&] { runBreak(f, [&] { f.press("next1"); }, AdEvent::Failed); }, {Config::SFX_NEXT}},
      {"the final stage, a moment later", [&] { f.h.advanceMs(Level_1::kFanfareDelayMs); }, {Config::SFX_FANFARE}},
  };
}
