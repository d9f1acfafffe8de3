#pragma once
// The skin shop: one item per skin whose button reads "Unlock", "Use" or
// "Used"; unlocking rents the skin for an hour through a rewarded video. A strip
// of tab buttons sits on top with the skin tab selected.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/SkeletonGraphic.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace Quellora {

class ShopTapItem : public engine::Component {
public:
    engine::Ref<engine::ui::Image> buttonSprite;
    engine::Ref<engine::ui::Label> txtName;
    std::string selectedSprite;
    std::string normalSprite;
    float normalScale = 1;
    float selectedScale = 1;

    void SetSelected(bool isSelected);
};

class GroupTabButtons : public engine::Component {
public:
    std::vector<engine::Ref<ShopTapItem>> listTabs;

    // Selects the tab at `idx` and draws it over the others.
    void OpenTab(int idx);
};

// Marks a tab of the shop; it has no behaviour.
class CustomShopTab : public engine::Component {};

class ShopItem : public engine::Component {
public:
    int32_t skinId = 0;
    engine::Ref<engine::GameObject> overlay;
    engine::Ref<engine::SkeletonGraphic> skeleton;
    engine::Ref<engine::ui::Label> txtButtonName;
    engine::Ref<engine::ui::Image> buttonSprite;
    std::string normalSprite;
    std::string selectedSprite;
    // Refresh period: 1/24 s.
    float timeUpdate = 1.0f / 24;
    float curTimer = 0;
    bool isFreeToUse = true;

    void SetUp(int32_t id) { skinId = id; }
    void Start() override;
    void Update() override;
    void updateVisual();
    // The item's one button, whatever it reads.
    void PressUnlock();
};

class PopupShop : public engine::Component {
public:
    engine::TemplateRef shopItemTemplate;
    engine::Ref<engine::Transform> shopPivot;
    int32_t fakeCount = 10;
    bool isLoadedSkinShop = false;
    engine::Ref<engine::GameObject> groupSkin;
    engine::Ref<GroupTabButtons> groupTabs;

    void OnEnable() override { showSkinPage(); }
    void PressSwitchSkin() { showSkinPage(); }
    void PressBack();

private:
    void showSkinPage();
    void createItems();
};

}  // namespace Quellora
