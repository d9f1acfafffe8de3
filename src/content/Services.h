#pragma once
// The service kits of the desktop, built from the settings, and the managers
// that use them. With the default settings everything stays offline: no
// address is set, analytics go to files in the data folder, no ads are served.
#include "platform/HouseAdNetwork.h"

namespace Quellora::content {

// Where the events for the game's service wait, in the data folder.
inline constexpr const char* kEventOutboxFolder = "event_outbox";
// The remote-config value that names the device's cohort (the service adds it to its answer).
inline constexpr const char* kCohortKey = "cohort";

// Builds and installs the kits once per engine (kits a test installed are kept),
// then makes the service managers that are not there yet.
void BuildServices();
// Builds and installs the kits alone (the loading scene downloads through them).
void InstallServiceKits();
// At the end of a run: the events not yet with the service (the quit among them) get up to
// `seconds` to go, so a player who never comes back is still counted. True when all went.
bool FlushServiceEvents(double seconds);

// The house ad network when "house_ads_enabled" is on, else none. The window
// draws what its state() says (banner, interstitial, rewarded countdown) and
// hands the player's close press to PressClose().
platform::HouseAdNetwork* HouseAds();

}  // namespace Quellora::content
