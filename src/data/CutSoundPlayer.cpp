/*
 * Holds the one connected player as a plain pointer, set by Connect, read by Connected, never
 * deleted here.
 */
#include "data/CutSoundPlayer.h"

namespace Quellora {

namespace {
CutSoundPlayer*& connected() {
    static CutSoundPlayer* player = nullptr;
    return player;
}
}  // namespace

void CutSoundPlayer::Connect(CutSoundPlayer* player) { connected() = player; }

CutSoundPlayer* CutSoundPlayer::Connected() { return connected(); }

}  // namespace Quellora
