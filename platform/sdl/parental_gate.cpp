#include "platform/sdl/parental_gate.h"

#include <algorithm>
#include <exception>

#include "platform/sdl/hit_layer.h"

namespace platform {

namespace {

const char* const kOnes[] = {"zero",    "one",     "two",       "three",    "four",     "five",    "six",
                             "seven",   "eight",   "nine",      "ten",      "eleven",   "twelve",  "thirteen",
                             "fourteen", "fifteen", "sixteen",  "seventeen", "eighteen", "nineteen"};
const char* const kTens[] = {"", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};

constexpr float kPausedAlpha = 0.35f;

// The digit of the key that `target` lies in, or -1.
int keyOf(const display::Clip* target, const display::Clip& card) {
  for (int d = 0; d <= 9; ++d)
    if (isWithin(target, card.getChildByName("key" + std::to_string(d)))) return d;
  return -1;
}

}  // namespace

ParentalGate::Sum ParentalGate::draw(std::mt19937& random) {
  const int answer = std::uniform_int_distribution<int>(11, 99)(random);
  // Every answer from 11 up has a split without a carry (10 plus the rest), so this ends.
  std::uniform_int_distribution<int> first(1, answer - 1);
  for (;;) {
    int a = first(random);
    if (a % 10 <= answer % 10) return {a, answer - a};
  }
}

std::string ParentalGate::words(int n) {
  if (n < 20) return kOnes[n];
  std::string tens = kTens[n / 10];
  return n % 10 ? tens + "-" + kOnes[n % 10] : tens;
}

ParentalGate::ParentalGate(Device& device, display::Stage& stage, display::ClipFactory& factory, Timer& timer,
                           std::uint32_t seed)
    : device_(device), stage_(stage), factory_(factory), timer_(timer), random_(seed) {
  // While the gate shows, the keys are its, and the back key closes it, as it would a dialog on a
  // phone; the game under it (its exit dialog) hears nothing. The gate is made before the game,
  // so it hears keys first.
  stage_.addKeyListener(kLayer, [this](display::KeyEvent& e) {
    if (!showing()) return;
    e.preventDefault();
    e.stopPropagation();
    if (e.key == display::Key::Back) close();
  });
}

ParentalGate::~ParentalGate() {
  stage_.removeKeyListener(kLayer);
  timer_.cancel(wake_);
  // The layer's handler points at this gate: take it off the stage with it.
  if (layer_ && layer_->parent()) layer_->parent()->removeChild(layer_.get());
}

std::string ParentalGate::question() const {
  return "What is " + words(sum_.first) + " plus " + words(sum_.second) + "?";
}

void ParentalGate::openUrl(const std::string& url) {
  if (showing()) return;
  std::shared_ptr<display::Clip> card;
  try {
    if (factory_.library().find(kSymbol)) card = factory_.create(kSymbol);
  } catch (const std::exception&) {
    card.reset();
  }
  const char* parts[] = {"question", "answer", "close_btn"};
  bool complete = card != nullptr;
  for (const char* part : parts) complete = complete && card->getChildByName(part);
  for (int d = 0; complete && d <= 9; ++d) complete = card->getChildByName("key" + std::to_string(d)) != nullptr;
  if (!complete) {
    device_.log("parental gate: the art has no complete " + std::string(kSymbol) + "; " + url + " stays closed");
    return;
  }
  sum_ = draw(random_);
  url_ = url;
  typed_.clear();
  auto layer = std::make_shared<HitLayer>(display::Stage::widest());
  layer->name = kLayer;
  card_ = layer->addChild(card);
  layer->addEventListener(display::EventType::Click, "parental_gate", [this](display::PointerEvent& e) {
    e.stopPropagation();
    if (isWithin(e.target, card_->getChildByName("close_btn"))) return close();
    if (int d = keyOf(e.target, *card_); d >= 0) keyPressed(d);
  });
  layer_ = layer;
  setText("question", question());
  setText("answer", "");
  showKeys();  // a pause from the last gate still holds: closing and opening again does not end it
  stage_.overlay().addChild(layer);  // above everything, a full-screen advert included
  stage_.refreshHover();
}

void ParentalGate::keyPressed(int digit) {
  if (keysPaused()) return;
  typed_ += static_cast<char>('0' + digit);
  setText("answer", typed_);
  if (typed_.size() < std::to_string(answer()).size()) return;
  if (typed_ != std::to_string(answer())) return pauseKeys();
  misses_ = 0;
  std::string url = url_;
  close();
  device_.openUrl(url);
}

// After a wrong answer: a new question, and the keys wait.
void ParentalGate::pauseKeys() {
  ++misses_;
  double pause = kFirstPauseMs;
  for (int m = 1; m < misses_ && pause < kLongestPauseMs; ++m) pause *= 2;
  pausedUntilMs_ = timer_.now() + std::min(pause, kLongestPauseMs);
  sum_ = draw(random_);
  typed_.clear();
  setText("question", question());
  setText("answer", "");
  showKeys();
  stage_.refreshHover();
}

void ParentalGate::showKeys() {
  const bool active = !keysPaused();
  for (int d = 0; d <= 9; ++d) {
    display::Clip* key = card_->getChildByName("key" + std::to_string(d));
    key->alpha = active ? 1.0f : kPausedAlpha;
    key->mouseEnabled = key->mouseChildren = active;  // no hover or press look while paused
  }
  timer_.cancel(wake_);
  wake_ = 0;
  if (active) return;
  wake_ = timer_.schedule(pausedUntilMs_ - timer_.now(), [this] {
    wake_ = 0;
    if (!showing()) return;
    showKeys();
    stage_.refreshHover();
  });
}

// A text's words are the art's until the code writes them: the new text keeps the old one's look
// and place.
void ParentalGate::setText(const char* name, const std::string& text) {
  display::Clip* old = card_->getChildByName(name);
  auto* shown = dynamic_cast<display::TextClip*>(old);
  if (!shown) return;
  display::TextStyle style = shown->style();
  style.text = text;
  auto fresh = std::make_shared<display::TextClip>(style);
  fresh->name = old->name;
  fresh->x = old->x, fresh->y = old->y;
  fresh->scaleX = old->scaleX, fresh->scaleY = old->scaleY;
  fresh->rotation = old->rotation;
  fresh->alpha = old->alpha;
  int index = card_->getChildIndex(old);
  card_->removeChild(old);
  card_->addChildAt(fresh, index);
}

void ParentalGate::close() {
  timer_.cancel(wake_);
  wake_ = 0;
  if (layer_ && layer_->parent()) layer_->parent()->removeChild(layer_.get());
  layer_.reset();
  card_ = nullptr;
  url_.clear();
  typed_.clear();
  stage_.refreshHover();
}

}  // namespace platform
