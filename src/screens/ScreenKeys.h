#pragma once
// What the platform's keys and focus changes do to the screens of the gameplay scene.
namespace Quellora {

// The back key (Esc on the desktop): on the HUD of a running stage it pauses, as the
// pause button does; on a popup it takes that popup's way out (back, later, home; on the
// pause popup it goes on with the stage, storing none of the switches' edits). False when
// there was nothing to go back from (the main menu).
bool PressBackKey();
// The app leaving the foreground: a running stage pauses behind the pause popup, so
// coming back finds it waiting instead of already lost. False when nothing ran.
bool PauseRunningStage();

}  // namespace Quellora
