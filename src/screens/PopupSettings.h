#pragma once
// The settings and pause popups: sound and music check buttons, and the reading
// and seeing aids (larger text, less motion, marks on the virus kinds), which
// only change what the popup shows until yes or continue stores them.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace Quellora {

enum class SettingType : int32_t { SOUND = 0, MUSIC = 1, LARGE_TEXT = 2, REDUCED_MOTION = 3, KIND_MARKS = 4 };

class SettingItemButton : public engine::Component {
public:
    // The check mark; its object is active exactly while checked.
    engine::Ref<engine::ui::Image> checkedSprite;
    engine::Ref<engine::ui::Label> txtSettingItem;
    SettingType settingType = SettingType::SOUND;
    bool isPressed = false;

    void OnEnable() override { UpdateCheckButton(); }
    void UpdateCheckButton();
    void PressButton();
};

class PopupSettings : public engine::Component {
public:
    std::string titleSprite;
    std::string nameBtnNo;
    std::string nameBtnYes;
    std::vector<engine::Ref<SettingItemButton>> listSetting;
    engine::Ref<engine::ui::Image> imgTitle;
    engine::Ref<engine::ui::Label> txtButtonNo;
    engine::Ref<engine::ui::Label> txtButtonYes;

    // Resets the check buttons from the profile: unconfirmed changes are dropped.
    void OnEnable() override;
    void PressYes();
    void PressBack();
    void PressContinue();
    void PressBackToMain();
    void PressExit();
    void applySoundMusicChanged();
};

}  // namespace Quellora
