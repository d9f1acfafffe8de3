#pragma once
// The name tag that pops up over a cut virus, floats a little and fades. Viruses cut
// together would have their tags on top of each other: a tag that starts where another
// still shows is stacked above it (below it near the top of the screen) and floats on
// from there, so both stay readable.
#include "engine/core/Component.h"
#include "engine/core/Vector2.h"

namespace Quellora {

class NameTags;

class NameTag : public engine::Component {
public:
    // Seconds of one showing, and how far the tag floats up in them.
    static constexpr float kSeconds = 1.0f;
    static constexpr float kRise = 0.6f;

    // Height of the tag over its virus before any stacking.
    float baseY = 0;
    // The top edge of the screen in world units (scene-set): a stack near it goes downwards.
    float screenTopY = 5;
    // How large the picture is drawn (scene-set); larger again with the larger-text option.
    float size = 1;

    // The clip at normalised time t; at t = 0 the tag picks its place among the tags showing.
    void Apply(float t);
    // How far this showing was moved off its place over the virus (0 when nothing was in the way).
    float stackOffset() const { return offset_; }
    bool showing() const;
    // The tag's world size at full size (the picture's, or a typical tag's while it has none).
    engine::Vector2 footprint() const;

    void Awake() override;
    void OnDestroy() override;

private:
    void place();
    float offset_ = 0;
    float shown_ = 1;  // the size this showing is drawn at
    bool still_ = false;
    NameTags* tags_ = nullptr;  // its engine's, from Awake
};

}  // namespace Quellora
