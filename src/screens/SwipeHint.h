#pragma once
// The tutorial's lesson on the hand overlay: the hand draws a stroke across the
// pinned virus, again and again, under a short line ("Swipe to cut!"). Replay()
// starts it over with the line saying it louder, for a player who tapped instead.
// With reduced motion the hand rests at the stroke's end over the whole stroke.
// Counted in unscaled time; canvas points are the 1080 x 1920 reference's.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace Quellora {

class SwipeHint : public engine::Component {
public:
    // The hand's picture, placed by its fingertip (its point `tip`, a fraction of its size from its top-left).
    engine::Ref<engine::GameObject> hand;
    engine::Vector2 handSize{173, 211};
    engine::Vector2 tip{0.42f, 0.03f};
    // The stroke drawn behind the fingertip.
    engine::Ref<engine::GameObject> streak;
    float streakWidth = 22;
    engine::Ref<engine::ui::Label> caption;
    std::string text = "Swipe to cut!";
    std::string tappedText = "Swipe across it!";
    // The fingertip's way, and its timing: a stroke, then a rest before the next.
    engine::Vector2 from{360, 1010}, to{730, 915};
    float strokeSeconds = 0.65f, restSeconds = 0.75f;
    // How long the louder line stays after a tap.
    float tappedSeconds = 2.5f;

    void OnEnable() override;
    void Update() override;
    void Replay();
    // 0 to 1 along the stroke (1 through the rest).
    float progress() const;
    bool tapped() const { return tappedLeft_ > 0; }

private:
    void place(float along);
    float elapsed_ = 0, tappedLeft_ = 0;
};

}  // namespace Quellora
