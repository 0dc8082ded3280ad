#pragma once
// The controls that lead out of the game: each only asks the device to open an address; the game
// changes nothing else.
#include <string>

#include "app/settings.h"
#include "platform/device.h"

namespace links {

void btnLogoMore();         // more-games page
void btnLogoMore5();        // more-games page, from the studio logo
void privacy_policy_fun();  // privacy policy
void rate_us_btn_fun();     // this game's store page
void OnGame(int k);         // store page of the studio's other game k (1..4)

// Opens url with the device's handler if the settings allow it; otherwise logs the refusal.
void open(const Settings& settings, platform::Device& device, const std::string& url);

}  // namespace links
