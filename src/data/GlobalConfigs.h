#pragma once
// Configuration strings and thresholds. The advertising identifiers come from
// resources/settings.json; an empty one switches off what it serves.
#include <string>

namespace Quellora {

struct GlobalConfigs {
    // Advertising application identifier and the live ad units.
    static const std::string& ANDROID_ADS_APP_ID();
    static const std::string& ANDROID_BANNER_ID();
    static const std::string& ANDROID_INTERSTITIAL_ID();
    static const std::string& ANDROID_REWARDVIDEO_ID();
    // Test ad units, used when advertising starts in test mode.
    static const std::string& TEST_ANDROID_BANNER_ID();
    static const std::string& TEST_ANDROID_INTERSTITIAL_ID();
    static const std::string& TEST_ANDROID_REWARDVIDEO_ID();

    // Preference key names.
    static inline const std::string KEY_SETTING_SOUND = "pref_key_setting_sound";
    static inline const std::string KEY_SETTING_MUSIC = "pref_key_setting_music";
    static inline const std::string KEY_PLAYER_STAGE = "pref_key_player_stage";
    static inline const std::string KEY_CURRENT_SELECTED_SKIN = "pref_key_selected_skin";
    // The reading and seeing aids (profile/AccessibilityOptions.h).
    static inline const std::string KEY_SETTING_LARGE_TEXT = "pref_key_setting_large_text";
    static inline const std::string KEY_SETTING_REDUCED_MOTION = "pref_key_setting_reduced_motion";
    static inline const std::string KEY_SETTING_KIND_MARKS = "pref_key_setting_kind_marks";

    // The rating prompt opens when this stage is won.
    static constexpr int StageToShowRating = 3;
    // Interstitials run only once the player's stage is past this one.
    static constexpr int StageToShowInsterstital = 2;
    // Seconds between two interstitials.
    static constexpr float TimeScheduleToShowInterstital = 60;

    // Remote-configuration key that names the background music.
    static inline const std::string remoteConfigBackgroundMusicKey = "background_music";
};

}  // namespace Quellora
