#pragma once
// The host: the window, its input and the platform services of one target (desktop, web page).
// The game sees only this and the interfaces it hands out; each target makes its own in
// platform/<target>/.
#include "platform/ads.h"
#include "platform/device.h"
#include "platform/display/factory.h"
#include "platform/display/stage.h"
#include "platform/net.h"
#include "platform/sound.h"
#include "platform/timer.h"

namespace platform {

class Host {
 public:
  virtual ~Host() = default;

  virtual display::Stage& stage() = 0;
  virtual Sound& sound() = 0;
  virtual Device& device() = 0;
  virtual Timer& timer() = 0;
  virtual Net& net() = 0;
  // The advert service, made with the game's clip factory (house adverts are art).
  virtual Ads& ads(display::ClipFactory& factory) = 0;
  // One frame: the input that came, the clock's due work, and a present only if the picture
  // changed. Never blocks, but for a first frame that makes the renderer once the kind of GL is
  // known (and throws std::runtime_error if it cannot); returns false once the application is to
  // end. A web page calls it from the browser's frame callback.
  virtual bool frame() = 0;
  // Runs frames until the application ends, sleeping between them until an event or the game
  // loop's next work; returns the exit status.
  virtual int run() = 0;
};

}  // namespace platform
