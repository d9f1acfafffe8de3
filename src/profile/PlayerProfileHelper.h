#pragma once
// The player's lasting state: save file (stage, rented skins), preference
// switches, per-stage values, session length.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "frame/SingletonBehavior.h"
#include "profile/PlayerSaveData.h"

namespace Quellora {

using LocalTimePoint = std::chrono::local_time<std::chrono::system_clock::duration>;

class PlayerProfileHelper : public CustomUtils::SingletonBehavior<PlayerProfileHelper> {
public:
    std::shared_ptr<PlayerSaveData> playerData;
    std::string savePath;
    static inline const std::string saveFileName = "player_profile.sav";
    float CurrentStageScore = 0;
    float CurrentStagePlayerTemp = 0;
    int EarnedStar = 0;
    static inline std::string deviceID;
    static inline std::string deviceInfo;
    float TimeOpenApp = 0;
    bool isPlayingBGM = false;

    // Local wall clock; tests replace it.
    std::function<LocalTimePoint()> clock = &PlayerProfileHelper::LocalNow;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnApplicationQuit() override;

    bool isEnableSound() const;
    void setIsEnableSound(bool value);
    bool isEnableMusic() const;
    void setIsEnableMusic(bool value);
    int SavedCurrentPlayerStage() const;
    void setSavedCurrentPlayerStage(int value);
    int CurrentSelectedSkin() const;
    void setCurrentSelectedSkin(int value);

    void LoadProfile();
    void SaveProfile();
    int GetStageId();
    void SetStageId(int id);
    // "Avaiable": the game's own spelling of this operation, kept so every caller names it alike.
    bool isAvaiableToSwitchSkin(int skinId);
    void UnlockSkin(int skinId);
    void UseSkin(int skinId);

    static LocalTimePoint LocalNow();
    // "MM/dd/yyyy HH:mm:ss", whole seconds (the fraction is dropped).
    static std::string FormatDate(LocalTimePoint t);
    // Strict reverse of FormatDate; none when the text does not match or names a
    // moment the clock cannot hold.
    static std::optional<LocalTimePoint> ParseDate(const std::string& text);
    // Nearest whole number, a half to the even neighbour, as decimal digits.
    static std::string RoundHalfEvenText(float seconds);

private:
    std::string resolvedSavePath();
    void ensureData();
    double sessionSeconds_ = 0;
    bool saveBlocked_ = false;  // the file is there but could not be read or kept aside  // summed in double so long
                                // sessions stay exact
};

}  // namespace Quellora
