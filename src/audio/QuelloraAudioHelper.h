#pragma once
// Which background music plays. Remote configuration may name a special track;
// it plays once for its own length, then the default track loops for good.
#include <functional>
#include <string>

#include "audio/AudioSettings.h"
#include "frame/SingletonBehavior.h"
#include "frame/TimerCounter.h"

namespace Quellora {

class QuelloraAudioHelper : public CustomUtils::SingletonBehavior<QuelloraAudioHelper> {
public:
    // The remote text under a key, or "error" when there is none. Until the cloud
    // kit is connected nothing answers, which chooses the default track.
    using RemoteConfig = std::function<std::string(const std::string& key)>;
    static std::string NoRemoteConfig(const std::string&) { return "error"; }
    RemoteConfig remoteConfig = &NoRemoteConfig;

    CustomUtils::TimerCounter* timmer = nullptr;
    float customBGMDuration = 0;
    AudioContent currentBGM;
    AudioContent defaultBGM;
    bool isCompleteCustomBGM = false;
    bool isPlayingMusic = false;
    bool isInit = false;
    std::string songname;

    // Brings its own countdown timer when its object has none.
    void Awake() override;
    void PlayBackgroundMusic(bool isPlay);

private:
    void init();
    void onCustomBGMEnd();
};

}  // namespace Quellora
