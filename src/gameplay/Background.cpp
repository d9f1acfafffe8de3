#include "gameplay/Background.h"

#include "data/BackgroundSpriteHelper.h"
#include "profile/PlayerProfileHelper.h"

namespace Quellora {

void Background::takeTotal() {
    total = static_cast<int>(BackgroundSpriteHelper::Instance()->listData.size());
    totalTaken_ = true;
}

void Background::Start() {
    if (!totalTaken_) takeTotal();
    UpdateBackgroundSprite();
}

void Background::UpdateBackgroundSprite() {
    // A stage may start before the backdrop's first frame; the catalogue is complete by then.
    if (!totalTaken_) takeTotal();
    const int s = PlayerProfileHelper::Instance()->GetStageId();
    const int id = total == 0 ? s : s % total;
    engine::SpriteRef sprite = BackgroundSpriteHelper::Instance()->GetBackground(id);
    if (background) background->sprite = sprite;
}

}  // namespace Quellora
