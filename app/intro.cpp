/*
 * Sets the stopped main timeline going when the intro ends.
 */
#include "app/intro.h"

#include "app/main_clip.h"

Intro_1::Intro_1(const display::ClipInit& init) : Clip(init) {
  addFrameAction(kLastFrame, [] {
    if (Main* main = Main::getInstance()) main->play();
  });
}
