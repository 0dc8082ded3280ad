/*
 * Chooses at compile time whether there is a CPU compositor: with the switch off both functions
 * return null and nothing here needs the compositor's code, so SDL draws the copies.
 */
#include "platform/sdl/compositor.h"

#if DRESSUP_SOFTWARE_COMPOSITOR
#include "platform/sdl/software/software_compositor.h"
#endif

namespace platform::sdl {

std::unique_ptr<Compositor> makeSoftwareCompositor([[maybe_unused]] SDL_Renderer* renderer,
                                                   [[maybe_unused]] int helpers) {
#if DRESSUP_SOFTWARE_COMPOSITOR
  return std::make_unique<SoftwareCompositor>(renderer, helpers);
#else
  return nullptr;
#endif
}

OneColourSource oneColourSource() {
#if DRESSUP_SOFTWARE_COMPOSITOR
  return &ResampleSource::ifOneColour;
#else
  return nullptr;
#endif
}

}  // namespace platform::sdl
