/*
 * Builds the skin shop and keeps each item's button in step with the profile. The popup creates
 * its items once, giving each a skin id; from then on every item polls the profile for whether its
 * skin may be used and redraws itself. A press either wears the skin or asks for a rewarded video,
 * whose callback unlocks it. The profile is the one source of truth, so items are never told of a
 * change directly.
 */
#include "screens/PopupShop.h"

#include "engine/core/Transform.h"
#include "engine/time/Time.h"
#include "profile/PlayerProfileHelper.h"
#include "screens/UIManager.h"
#include "services/AnalyticManager.h"
#include "services/NewAdsManager.h"

namespace Quellora {

namespace {
// Children draw in order, so the last one is drawn over its siblings.
void moveToLastSibling(engine::Transform& t) {
    // The parent is fetched first, since detaching loses it; attaching again puts the tab at the
    // end of the list. A tab that's already last is left alone.
    engine::Transform* parent = t.parent();
    if (!parent || parent->children().back() == &t) return;
    t.SetParent(nullptr, false);
    t.SetParent(parent, false);
}
}  // namespace

void ShopTapItem::SetSelected(bool isSelected) {
    if (buttonSprite) buttonSprite->sprite = isSelected ? selectedSprite : normalSprite;
    const float s = isSelected ? selectedScale : normalScale;
    transform().setLocalScale({s, s, 1});
}

void GroupTabButtons::OpenTab(int idx) {
    for (size_t i = 0; i < listTabs.size(); ++i)
        if (listTabs[i]) listTabs[i]->SetSelected(static_cast<int>(i) == idx);
    // An index outside the list, such as -1, deselects every tab and raises none.
    if (idx >= 0 && idx < static_cast<int>(listTabs.size()) && listTabs[idx])
        moveToLastSibling(listTabs[idx]->transform());
}

void ShopItem::Start() {
    if (auto* graphic = gameObject().GetComponentInChildren<engine::SkeletonGraphic>(true)) {
        skeleton = graphic;
        // The skeleton's skins are named by number, so skin 3 is looked up as "3".
        graphic->initialSkinName = std::to_string(skinId);
        // Named before the rebuild, so the preview idles from its first frame.
        graphic->startingAnimation = "idle";
        graphic->Initialize(true);
    }
    isFreeToUse = PlayerProfileHelper::Instance()->isAvaiableToSwitchSkin(skinId);
    updateVisual();
}

void ShopItem::Update() {
    curTimer += engine::Time::deltaTime();
    // Polling is how a finished rental or a new unlock reaches the button. The timer restarts from
    // zero, so at 60 frames a second the limit of about 0.042 s is passed on the third frame, at
    // 0.05 s.
    if (curTimer > timeUpdate) {
        curTimer = 0;
        isFreeToUse = PlayerProfileHelper::Instance()->isAvaiableToSwitchSkin(skinId);
        updateVisual();
    }
}

void ShopItem::updateVisual() {
    std::string label = isFreeToUse ? "Use" : "Unlock";
    if (overlay) overlay->SetActive(!isFreeToUse);
    // Worn also requires the skin to be usable: a selected skin whose rental has run out reads
    // "Unlock", not "Used".
    const bool worn = isFreeToUse && skinId == PlayerProfileHelper::Instance()->CurrentSelectedSkin();
    if (buttonSprite) buttonSprite->sprite = worn ? selectedSprite : normalSprite;
    if (worn) label = "Used";
    if (txtButtonName) txtButtonName->text = label;
}

void ShopItem::PressUnlock() {
    UIManager::Instance()->PlayPressButtonSound();
    auto* profile = PlayerProfileHelper::Instance();
    // Asked again at the press, because the polled flag may be out of date by up to one refresh
    // period. After UseSkin the label turns to "Used" at a later poll.
    isFreeToUse = profile->isAvaiableToSwitchSkin(skinId);
    if (isFreeToUse) {
        profile->UseSkin(skinId);
        return;
    }
    auto* analytics = AnalyticManager::Instance();
    analytics->LogEvent(AnalyticManager::Event_click_view_ad_buy_character);
    analytics->LogEvent(AnalyticManager::Event_show_ad_buy_character_start);
    const int32_t id = skinId;
    // The reward may come after the shop has gone; it needs nothing of it.
    NewAdsManager::Instance()->ShowRewardVideo(
        [id] {
            AnalyticManager::Instance()->LogEvent(AnalyticManager::Event_show_ad_buy_character_done);
            PlayerProfileHelper::Instance()->UnlockSkin(id);
        },
        AdsPlacement::NONE);
}

void PopupShop::showSkinPage() {
    if (groupSkin) groupSkin->SetActive(true);
    if (groupTabs) groupTabs->OpenTab(0);
    createItems();
}

void PopupShop::createItems() {
    // Reopening the shop or pressing the skin tab comes through here too; the flag keeps a second
    // set of items from being added.
    if (isLoadedSkinShop) return;
    // Ids start at 1, so a fakeCount of 10 gives skins 1 to 10.
    for (int32_t i = 1; shopItemTemplate && i <= fakeCount; ++i) {
        engine::GameObject* go = engine::Instantiate(shopItemTemplate, shopPivot.get());
        if (!go) continue;
        go->transform().setPosition({0, 0, 0});
        go->transform().setLocalScale({1, 1, 1});
        // Start uses the id for the preview's skin and the rental check, so it must be set before
        // Start runs.
        if (auto* item = go->GetComponent<ShopItem>()) item->skinId = i;
    }
    isLoadedSkinShop = true;
}

void PopupShop::PressBack() {
    UIManager::Instance()->PlayPressButtonSound();
    UIManager::Instance()->CloseDialog();
}

}  // namespace Quellora
