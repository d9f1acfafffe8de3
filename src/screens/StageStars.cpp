/*
 * Draws a fixed-size window of stage chips around the profile's stage number. Update redraws only
 * when that number differs from the one last drawn, while enabling the row redraws regardless and
 * so rereads the best stars.
 */
#include "screens/StageStars.h"

#include <algorithm>
#include <climits>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "profile/PlayerProfileHelper.h"

namespace Quellora {

int MenuStageRow::FirstShown(int current) {
    // The row stays whole at the top of the stage numbers too.
    const long long last = std::min<long long>(INT_MAX, static_cast<long long>(current) + (kChips - 1 - kBehind));
    // Stage 10 gives 7, a row of 7 to 11; stage 2 gives 1 rather than -1. At INT_MAX the second
    // term wins, so the row ends on INT_MAX and no id goes past it.
    return static_cast<int>(std::max<long long>(1, std::min<long long>(current - kBehind, last - (kChips - 1))));
}

void MenuStageRow::Update() {
    if (PlayerProfileHelper::Instance()->GetStageId() != shownFor_) refresh();
}

void MenuStageRow::refresh() {
    const int current = PlayerProfileHelper::Instance()->GetStageId();
    shownFor_ = current;
    const int first = FirstShown(current);
    for (int i = 0; i < kChips; ++i) {
        StageChip& chip = chips[i];
        const long long id = static_cast<long long>(first) + i;
        const bool reached = id <= current;
        if (chip.panel) chip.panel->sprite = id == current ? currentPanel : reached ? wonPanel : lockedPanel;
        if (chip.number) {
            chip.number->text = std::to_string(id);
            chip.number->color = reached ? reachedInk : lockedInk;
        }
        if (chip.lock) chip.lock->SetActive(!reached);
        // The current stage counts as reached but shows three empty stars.
        const int stars = reached && id < current ? BestStars(static_cast<int>(id)) : 0;
        for (int s = 0; s < 3; ++s) {
            if (chip.stars[s]) chip.stars[s]->SetActive(reached);
            if (chip.starImages[s])
                chip.starImages[s]->sprite = s < stars ? "ui_star_small_full" : "ui_star_small_empty";
        }
    }
}

}  // namespace Quellora
