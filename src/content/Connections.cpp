/*
 * Plugs higher-layer objects into hooks that the lower layers expose, so cut sounds, screens,
 * music choice and device identity reach their users through them.
 */
#include "content/Connections.h"

#include "audio/CutSounds.h"
#include "audio/QuelloraAudioHelper.h"
#include "boot/CloudServicesHelper.h"
#include "data/CutSoundPlayer.h"
#include "gameplay/GameplayScreens.h"
#include "profile/PlayerProfileHelper.h"
#include "screens/UIManager.h"
#include "services/AnalyticManager.h"

namespace Quellora::content {

void ConnectLayers() {
    // Static, because CutSoundPlayer is handed its address and the object must outlive this call.
    static CutSounds cutSounds;
    CutSoundPlayer::Connect(&cutSounds);
    // Looked up when called, since BuildGameplayScene connects before it builds the screens.
    GameplayScreens::Connect([]() -> GameplayScreens* { return UIManager::Instance(); });
    // The music asks remote configuration which track to play.
    QuelloraAudioHelper::Instance()->remoteConfig = [](const std::string& key) {
        return CloudServicesHelper::Instance()->GetStringRemoteConfig(key);
    };
    AnalyticManager::deviceIdentitySink = [](const std::string& id, const std::string& model) {
        PlayerProfileHelper::deviceID = id;
        PlayerProfileHelper::deviceInfo = model;
    };
}

}  // namespace Quellora::content
