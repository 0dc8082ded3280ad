/*
 * Shows and hides the question through the dialog clip's own visible flag, the only open state
 * kept; both buttons clear it.
 */
#include "play/home_confirm.h"

#include "app/config.h"
#include "app/main_clip.h"

using display::EventType;
using display::PointerEvent;

HomeConfirm::HomeConfirm(display::Clip& dialog, std::function<void()> leave) : dialog_(dialog), leave_(std::move(leave)) {
  dialog_.child("Stay_btn").addEventListener(EventType::Click, "stay", [this](PointerEvent&) {
    Main::effect(Config::SFX_TAP);
    close();
  });
  dialog_.child("Leave_btn").addEventListener(EventType::Click, "leave", [this](PointerEvent&) {
    Main::effect(Config::SFX_BACK);
    // Close first: leave_ asks for another screen, and this object belongs to the play screen
    // being left.
    close();
    leave_();
  });
}

void HomeConfirm::open() {
  Main::effect(Config::SFX_TAP);
  dialog_.visible = true;
}

void HomeConfirm::close() { dialog_.visible = false; }
