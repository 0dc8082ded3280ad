#include "play/advert_break.h"

#include "app/config.h"
#include "app/main_clip.h"
#include "play/level_1.h"

using platform::AdEvent;

namespace {
int serial = 0;
}

AdvertBreak::AdvertBreak(Level_1& screen, Services& services)
    : screen_(screen), services_(services), key_("advert-break-" + std::to_string(++serial)) {}

// A screen whose break is under way is held by the break's handlers and timer, so it only goes
// when the advert service or the clock lets go of them: the service is then not to be called.
AdvertBreak::~AdvertBreak() {
  if (!running()) unbindSet();
}

void AdvertBreak::makeReady(int destination, bool finalPanel) {
  if (bound_) return;
  destination_ = destination;
  finalPanel_ = finalPanel;
  state_ = State::NoBreak;
  bindSet();
}

// During a break the handlers hold the screen, so that it lasts until the break ends even if it
// leaves the display; the advert service owns them, so nothing holds the screen once it is gone.
void AdvertBreak::bindSet(const std::shared_ptr<display::Clip>& keep) {
  auto& ads = services_.ads;
  ads.addListener(AdEvent::Shown, key_, [this, keep](const platform::AdEventInfo&) { onShown(); });
  ads.addListener(AdEvent::Closed, key_, [this, keep](const platform::AdEventInfo&) { onClosed(); });
  ads.addListener(AdEvent::Failed, key_, [this, keep](const platform::AdEventInfo&) { onFailed(); });
  ads.addListener(AdEvent::Clicked, key_, [this, keep](const platform::AdEventInfo&) { onClicked(); });
  bound_ = true;
}

void AdvertBreak::unbindSet() {
  if (!bound_) return;
  for (AdEvent e : {AdEvent::Shown, AdEvent::Closed, AdEvent::Failed, AdEvent::Clicked})
    services_.ads.removeListener(e, key_);
  bound_ = false;
}

void AdvertBreak::start() {
  if (running() || !bound_) return;
  state_ = State::Waiting;
  auto keep = screen_.shared_from_this();
  unbindSet();
  bindSet(keep);
  screen_.child("ecran_negru").visible = true;
  screen_.child("level_complete_mc").visible = true;
  if (Main* main = Main::getInstance()) main->MuteSound();
  services_.timer.schedule(kWaitMs, [this, keep] { haida(); });
}

void AdvertBreak::haida() {
  state_ = State::ShowRequested;
  services_.ads.showFullScreen();
  // A service that never answers would leave the child before a black screen for good: with no
  // word at all by then, the break ends as if the advert had failed. A shown advert has answered
  // and may take as long as it likes.
  if (state_ == State::ShowRequested)
    answerTimer_ = services_.timer.schedule(kAnswerTimeoutMs, [this, keep = screen_.shared_from_this()] {
      answerTimer_ = 0;
      if (state_ == State::ShowRequested) onFailed();
    });
}

// Events only count while the break waits for the advert's answer: an event that comes before
// the show request or after the end belongs to no break of this screen.
void AdvertBreak::onShown() {
  if (state_ != State::ShowRequested) return;
  state_ = State::AdvertShowing;
  cancelAnswerTimer();
  screen_.child("ecran_negru").visible = true;
  screen_.child("level_complete_mc").visible = false;
}

void AdvertBreak::onClosed() {
  if (!awaitingAnswer()) return;
  auto keep = end();
  if (Main* main = Main::getInstance()) main->ResumeSound();
  Main::effect(Config::SFX_ADVERT_CLOSED);
  screen_.child("ecran_negru").visible = false;
  screen_.child("level_complete_mc").visible = false;
  screen_.moveTo(destination_);
  services_.ads.loadFullScreen();
  if (finalPanel_) screen_.arata_baner();
  unbindSet();
}

void AdvertBreak::onFailed() {
  if (!awaitingAnswer()) return;
  auto keep = end();
  screen_.child("level_complete_mc").visible = false;
  screen_.child("ecran_negru").visible = false;
  screen_.moveTo(destination_);
  if (finalPanel_) screen_.arata_baner();
  if (Main* main = Main::getInstance()) main->ResumeSound();
  unbindSet();
}

std::shared_ptr<display::Clip> AdvertBreak::end() {
  state_ = State::Ended;
  cancelAnswerTimer();
  return screen_.shared_from_this();  // the unbinding that closes the break lets go of the handlers' hold
}

void AdvertBreak::cancelAnswerTimer() {
  if (answerTimer_) services_.timer.cancel(answerTimer_);
  answerTimer_ = 0;
}

void AdvertBreak::onClicked() { services_.device.log(platform::adEventName(AdEvent::Clicked)); }

void AdvertBreak::screenRemoved() {
  if (!running()) unbindSet();
}
