/*
 * Places a stage's score and marks on one scale. The fill, the pass tick and the star ticks all go
 * through Along, so the fill's end meets a tick exactly when the score equals that mark.
 */
#include "screens/ScoreBar.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace Quellora {

// The 1 keeps Along from dividing by zero when a row's marks are all 0.
float ScoreBar::Top(const StageData& row) {
    return static_cast<float>(
        std::max({row.max_point, row.point_pass_level, row.point_1_star, row.point_2_star, row.point_3_star, 1}));
}

// With a top of 120, a score of 90 gives 0.75, while 150 is held at 1.
float ScoreBar::Along(float score, const StageData& row) { return std::clamp(score / Top(row), 0.0f, 1.0f); }

void ScoreBar::Show(const StageData* row, float score) {
    gameObject().SetActive(row != nullptr);
    if (!row) return;
    const bool pass = score >= static_cast<float>(row->point_pass_level);
    if (auto* f = fill.get()) {
        f->setFillAmount(Along(score, *row));
        f->color = pass ? passed : belowPass;
    }
    // The marks sit on the track's line, centred on their place along it.
    auto place = [&](engine::GameObject* go, int mark, engine::Vector2 size) {
        if (auto* rt = go ? go->GetComponent<engine::ui::RectTransform>() : nullptr) {
            // On a 400 pixel track, 0.75 puts the centre at 300.
            const float x = trackWidth * Along(static_cast<float>(mark), *row);
            rt->SetFixed({0, 0.5f}, {0.5f, 0.5f}, {x, 0}, size);
        }
    };
    place(passTick.get(), row->point_pass_level, passTickSize);
    const int marks[3] = {row->point_1_star, row->point_2_star, row->point_3_star};
    for (int i = 0; i < 3; ++i) {
        place(starTicks[i].get(), marks[i], starSize);
        if (auto* img = starImages[i].get()) img->sprite = score >= static_cast<float>(marks[i]) ? starLit : starUnlit;
    }
}

}  // namespace Quellora
