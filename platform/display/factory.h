#pragma once
// Linkage: the art names a class for a symbol; the registry maps class names to constructors, and
// the factory creates a symbol's clip (the registered class, a simple button, or a plain clip).
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/display/clip.h"
#include "platform/display/library.h"

namespace display {

class ClassRegistry {
 public:
  using Constructor = std::function<std::shared_ptr<Clip>(const ClipInit&)>;
  void add(const std::string& className, Constructor ctor) { ctors_[className] = std::move(ctor); }
  template <typename T>
  void add(const std::string& className) {
    add(className, [](const ClipInit& init) { return std::make_shared<T>(init); });
  }
  const Constructor* find(const std::string& className) const {
    auto it = ctors_.find(className);
    return it == ctors_.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::string, Constructor> ctors_;
};

class UnknownSymbol : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ClipFactory {
 public:
  ClipFactory(const ArtLibrary& library, const ClassRegistry& classes) : library_(library), classes_(classes) {}

  // Creates the clip of a symbol, with its frame-1 children, and runs its frame-1 action.
  // Throws UnknownSymbol if the library has no such symbol.
  std::shared_ptr<Clip> create(const std::string& symbolName);
  // Creates a clip for the symbol whose linkage class is className.
  std::shared_ptr<Clip> createByClass(const std::string& className);
  // The symbol whose linkage class is className; throws UnknownSymbol if none is.
  const Symbol& symbolOfClass(const std::string& className);
  // Creates the clip of one placement (a symbol instance, a picture or a text) with the
  // placement's transform and settings.
  std::shared_ptr<Clip> createPlacement(const Placement& placement);

  const ArtLibrary& library() const { return library_; }

 private:
  std::shared_ptr<Clip> instantiate(const Symbol& symbol);

  const ArtLibrary& library_;
  const ClassRegistry& classes_;
  std::map<std::string, const Symbol*> byClass_;
};

}  // namespace display
