#include "gameplay/effects/FeverFace.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "profile/PlayerProfileHelper.h"

namespace Quellora {

void FeverFace::LateUpdate() {
    auto* anim = GetComponent<engine::SkeletonAnimation>();
    engine::Skeleton* sk = anim ? anim->skeleton() : nullptr;
    if (!sk) return;
    const float temp = PlayerProfileHelper::Instance()->CurrentStagePlayerTemp;
    warm_ = temp >= kWarmFrom;
    hot_ = temp >= kHotFrom;
    if (!hooked_ || sk->afterPoseOwner() != this) {
        // Dresses each pose as it is made; a face destroyed or switched off dresses nothing.
        sk->setAfterPose(this,
                         [face = engine::Ref<FeverFace>(this)](engine::Skeleton& s, std::vector<engine::Slot>& slots) {
                             if (FeverFace* f = face.get(); f && f->isActiveAndEnabled()) f->dress(s, slots);
                         });
        hooked_ = true;
    }
    // A pose made earlier this frame has been read (and dressed as the fever was
    // then): dress it again for the fever now. Otherwise the skeleton dresses its
    // pose when (if ever) it is read.
    if (!sk->posePending()) {
        std::vector<engine::Slot>& slots = sk->slots();
        undress(slots);
        dress(*sk, slots);
    }
}

void FeverFace::dress(const engine::Skeleton& sk, std::vector<engine::Slot>& slots) {
    marks_.clear();
    auto apply = [&](const char* name, const char* calm, const char* shown) {
        const int i = sk.data().FindSlot(name);
        if (i < 0 || !shown) return;
        engine::Slot& slot = slots[static_cast<size_t>(i)];
        if (slot.attachmentName != calm || slot.attachmentName == shown) return;
        marks_.push_back({static_cast<size_t>(i), slot.attachmentName, shown});
        slot.attachmentName = shown;
    };
    apply("head", "head", hot_ ? "head_hot" : warm_ ? "head_warm" : nullptr);
    apply("mouth", "mouth", warm_ ? "mouth_sick" : nullptr);
    apply("eyes", "eyes_open", hot_ ? "eyes_tired" : nullptr);
}

void FeverFace::undress(std::vector<engine::Slot>& slots) const {
    for (const Mark& m : marks_)
        if (m.slot < slots.size() && slots[m.slot].attachmentName == m.after) slots[m.slot].attachmentName = m.before;
}

}  // namespace Quellora
