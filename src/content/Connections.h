#pragma once
// Connects the lower layers' interfaces to the higher layers that implement
// them: the play's screens, the virus table's cut sounds, the music's remote
// configuration and the device identity the profile keeps.
namespace Quellora::content {

// Idempotent; the gameplay scene's builder calls it, and so does any world built by hand.
void ConnectLayers();

}  // namespace Quellora::content
