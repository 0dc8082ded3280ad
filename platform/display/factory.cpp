/*
 * Turns symbols and placements of the art library into clips. Creation by symbol name or by class
 * ends in one shared step, which picks the constructor and then enters the first frame; a
 * placement's transform and settings are laid over the finished clip. The library and the registry
 * are held by reference, so both must outlive the factory.
 */
#include "platform/display/factory.h"

#include "platform/display/button.h"

namespace display {

std::shared_ptr<Clip> ClipFactory::instantiate(const Symbol& symbol) {
  ClipInit init{&symbol, this};
  std::shared_ptr<Clip> clip;
  if (!symbol.className.empty()) {
    if (const auto* ctor = classes_.find(symbol.className)) clip = (*ctor)(init);
  }
  // Reached also when the art names a class that is not registered: the symbol then still gets a
  // clip of a built-in kind.
  if (!clip) clip = symbol.button ? std::make_shared<SimpleButton>(init) : std::make_shared<Clip>(init);
  clip->enterFirstFrame();
  return clip;
}

std::shared_ptr<Clip> ClipFactory::create(const std::string& symbolName) {
  const Symbol* s = library_.find(symbolName);
  if (!s) throw UnknownSymbol("the art library has no symbol " + symbolName);
  return instantiate(*s);
}

const Symbol& ClipFactory::symbolOfClass(const std::string& className) {
  // Built at the first lookup and kept; of several symbols with one class, the last visited wins.
  if (byClass_.empty()) {
    for (const auto& [name, sym] : library_.symbols())
      if (!sym.className.empty()) byClass_[sym.className] = &sym;
  }
  auto it = byClass_.find(className);
  if (it == byClass_.end()) throw UnknownSymbol("no symbol of the art is linked to the class " + className);
  return *it->second;
}

std::shared_ptr<Clip> ClipFactory::createByClass(const std::string& className) {
  return instantiate(symbolOfClass(className));
}

std::shared_ptr<Clip> ClipFactory::createPlacement(const Placement& p) {
  std::shared_ptr<Clip> c;
  if (p.picture) c = std::make_shared<PictureClip>(p.picture);
  else if (p.text) c = std::make_shared<TextClip>(*p.text);
  else c = create(p.symbol);
  c->name = p.name;
  c->x = p.x, c->y = p.y, c->scaleX = p.scaleX, c->scaleY = p.scaleY, c->rotation = p.rotation;
  c->alpha = p.alpha;
  c->visible = p.visible;
  if (p.tint) c->setTint(p.tint);
  if (!p.mouse) c->mouseEnabled = c->mouseChildren = false;
  if (p.hand) c->handCursor = true;
  auto edge = [](int a) { return a < 0 ? Anchor::Left : a > 0 ? Anchor::Right : Anchor::Centred; };
  c->anchor = edge(p.anchor);
  // Kept as an offset from the normal place: x 100 with compact x 130 stores 30.
  if (p.compact) c->compact = {p.compact->x - p.x, p.compact->y - p.y, p.compact->scale, edge(p.compact->anchor)};
  else c->compact.anchor = c->anchor;
  if (p.frame != 1 && c->totalFrames() > 1) c->gotoAndStop(p.frame);
  return c;
}

}  // namespace display
