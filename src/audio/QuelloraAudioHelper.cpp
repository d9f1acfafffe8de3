/*
 * Picks one background track and starts or stops it through AudioHandler. The first
 * PlayBackgroundMusic call makes the choice, and a countdown as long as the chosen clip leads to
 * onCustomBGMEnd, which moves on to the looping default.
 */
#include "audio/QuelloraAudioHelper.h"

#include "audio/AudioHandler.h"
#include "data/GlobalConfigs.h"
#include "engine/io/LogEscape.h"

namespace Quellora {

void QuelloraAudioHelper::Awake() {
    engine::DontDestroyOnLoad(&gameObject());
    if (!GetComponent<CustomUtils::TimerCounter>()) gameObject().AddComponent<CustomUtils::TimerCounter>();
}

// Runs once, on the first play or stop request; a remoteConfig set later is not asked.
void QuelloraAudioHelper::init() {
    isInit = true;
    timmer = GetComponent<CustomUtils::TimerCounter>();
    const AudioSettingsRef& settings = AudioHandler::Instance()->audioSettings;
    if (settings) defaultBGM = settings->BGM;
    currentBGM = defaultBGM;
    songname = remoteConfig ? remoteConfig(GlobalConfigs::remoteConfigBackgroundMusicKey) : NoRemoteConfig("");
    engine::Log::Error("RemoteConfig - SongName = " + engine::EscapeForLog(songname));
    if (settings) {
        const AudioContent* chosen = nullptr;
        if (songname == "corona_vn") chosen = &settings->BGM_VietNam;
        if (songname == "corona_global") chosen = &settings->BGM_Global;
        // An unknown name or an entry without a clip leaves the default, which then plays its
        // first pass under the countdown too.
        if (chosen && chosen->clip) currentBGM = *chosen;
    }
    customBGMDuration = currentBGM.clip ? currentBGM.clip->length : 0;
}

void QuelloraAudioHelper::PlayBackgroundMusic(bool isPlay) {
    if (!isInit) init();
    isPlayingMusic = isPlay;
    // A running countdown is not restarted, so switching music off and on does not extend it.
    if (!isCompleteCustomBGM && isPlay && timmer &&
        timmer->CurrentState() != CustomUtils::TimerCounter::CounterState::RUN)
        timmer->StartTimer(customBGMDuration, [this] { onCustomBGMEnd(); });
    if (!currentBGM.clip) return;  // no music authored
    auto* audio = AudioHandler::Instance();
    if (isPlay)
        audio->Play(currentBGM.clip, 0, isCompleteCustomBGM, currentBGM.volume, currentBGM.output, nullptr);
    else
        audio->StopSound(currentBGM.clip);
}

void QuelloraAudioHelper::onCustomBGMEnd() {
    isCompleteCustomBGM = true;
    if (timmer) timmer->StopTimer();
    auto* audio = AudioHandler::Instance();
    if (isPlayingMusic) {
        // Stopped before currentBGM changes, as StopSound finds the source by clip name.
        if (currentBGM.clip) audio->StopSound(currentBGM.clip);
        currentBGM = defaultBGM;
        if (currentBGM.clip) audio->Play(currentBGM.clip, 0, true, currentBGM.volume, currentBGM.output, nullptr);
    } else {
        // Music is off: the next PlayBackgroundMusic(true) starts the default, looping.
        currentBGM = defaultBGM;
    }
}

}  // namespace Quellora
