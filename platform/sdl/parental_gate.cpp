#include "platform/sdl/parental_gate.h"

#include <exception>

#include "platform/sdl/hit_layer.h"

namespace platform {

namespace {

const char* const kWords[] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};

// The digit of the key that `target` lies in, or -1.
int keyOf(const display::Clip* target, const display::Clip& card) {
  for (int d = 0; d <= 9; ++d)
    if (isWithin(target, card.getChildByName("key" + std::to_string(d)))) return d;
  return -1;
}

}  // namespace

ParentalGate::ParentalGate(Device& device, display::Stage& stage, display::ClipFactory& factory, std::uint32_t seed)
    : device_(device), stage_(stage), factory_(factory), random_(seed) {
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
  // The layer's handler points at this gate: take it off the stage with it.
  if (layer_ && layer_->parent()) layer_->parent()->removeChild(layer_.get());
}

std::string ParentalGate::question() const {
  return std::string("What is ") + kWords[first_] + " plus " + kWords[second_] + "?";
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
  // Two digits to type: the sum of two numbers from 2 to 9 that is at least 10.
  std::uniform_int_distribution<int> pick(2, 9);
  do {
    first_ = pick(random_), second_ = pick(random_);
  } while (first_ + second_ < 10);
  url_ = url;
  typed_.clear();
  auto layer = std::make_shared<HitLayer>(display::Rect{0, 0, display::Stage::kWidth, display::Stage::kHeight});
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
  stage_.overlay().addChild(layer);  // above everything, a full-screen advert included
  stage_.refreshHover();
}

void ParentalGate::keyPressed(int digit) {
  typed_ += static_cast<char>('0' + digit);
  setText("answer", typed_);
  if (typed_.size() < std::to_string(answer()).size()) return;
  bool right = typed_ == std::to_string(answer());
  std::string url = url_;
  close();
  if (right) device_.openUrl(url);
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
  if (layer_ && layer_->parent()) layer_->parent()->removeChild(layer_.get());
  layer_.reset();
  card_ = nullptr;
  url_.clear();
  typed_.clear();
  stage_.refreshHover();
}

}  // namespace platform
