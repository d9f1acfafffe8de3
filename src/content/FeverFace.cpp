/*
 * Each frame reads the current stage temperature from the profile and swaps attachment names on
 * the skeleton's slots, keeping no state of its own between frames.
 */
#include "content/FeverFace.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "profile/PlayerProfileHelper.h"

namespace Quellora::content {

void FeverFace::LateUpdate() {
    auto* anim = GetComponent<engine::SkeletonAnimation>();
    engine::Skeleton* sk = anim ? anim->skeleton() : nullptr;
    if (!sk) return;
    const float temp = PlayerProfileHelper::Instance()->CurrentStagePlayerTemp;
    // Hot implies warm: at 38.6 head, mouth and eyes all change, while at 38.0 only the head and
    // mouth do.
    const bool warm = temp >= kWarmFrom, hot = temp >= kHotFrom;
    // Reading a slot poses the skeleton first, so these changes are what is drawn.
    if (engine::Slot* head = sk->FindSlot("head"); head && head->attachmentName == "head")
        head->attachmentName = hot ? "head_hot" : warm ? "head_warm" : "head";
    if (engine::Slot* mouth = sk->FindSlot("mouth"); mouth && warm && mouth->attachmentName == "mouth")
        mouth->attachmentName = "mouth_sick";
    if (engine::Slot* eyes = sk->FindSlot("eyes"); eyes && hot && eyes->attachmentName == "eyes_open")
        eyes->attachmentName = "eyes_tired";
}

}  // namespace Quellora::content
