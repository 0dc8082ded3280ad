#pragma once
// The controls that lead out of the game: each only asks the device to open an address; the game
// changes nothing else.
namespace links {

void btnLogoMore();         // more-games page
void btnLogoMore5();        // more-games page, from the studio logo
void privacy_policy_fun();  // privacy policy
void rate_us_btn_fun();     // this game's store page
void OnGame(int k);         // store page of the studio's other game k (1..4)

}  // namespace links
