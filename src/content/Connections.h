#pragma once
// Connects the lower layers' interfaces to the higher layers that implement
// them: the play's screens and the virus table's cut sounds.
namespace Quellora::content {

// Idempotent; the gameplay scene's builder calls it, and so does any world built by hand.
void ConnectLayers();

}  // namespace Quellora::content
