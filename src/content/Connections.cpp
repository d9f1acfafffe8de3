#include "content/Connections.h"

#include "audio/CutSounds.h"
#include "data/CutSoundPlayer.h"
#include "gameplay/GameplayScreens.h"
#include "screens/UIManager.h"

namespace Quellora::content {

void ConnectLayers() {
    static CutSounds cutSounds;
    CutSoundPlayer::Connect(&cutSounds);
    GameplayScreens::Connect([]() -> GameplayScreens* { return UIManager::Instance(); });
}

}  // namespace Quellora::content
