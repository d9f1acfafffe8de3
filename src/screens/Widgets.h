#pragma once
// Small components that make screen elements move: a spinner, a button that
// punches its scale when clicked, an element that punches when shown (and,
// if asked, again at a fixed interval), and a fade of a whole branch. With the
// reduced-motion option on, nothing punches or overshoots.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Quellora {

class ImageAutoRotate : public engine::Component {
public:
    // Degrees per frame, so the spin follows the frame rate.
    float speed = 0;
    void Update() override;
};

class PunchButton : public engine::Component {
public:
    float punchX = 0.1f;
    float punchY = 0.1f;
    float punchTime = 1.2f;
    // Adds the punch to the clicks of the button on this object, beside its press.
    void Start() override;
};

class PunchMeBehaviour : public engine::Component {
public:
    float punchX = 0.1f;
    float punchY = 0.1f;
    float punchTime = 1.2f;
    // 0 or less: punch only when shown.
    float repeatInterval = 0;

    void OnEnable() override;
    void OnDisable() override;
    void punch();
};

// Fades the canvas group on its object, on unscaled time (a paused game's screens
// still fade). With `fadeInSeconds` set it fades in each time it is shown.
class FadeGroup : public engine::Component {
public:
    float fadeInSeconds = 0;

    void OnEnable() override;
    void Update() override;
    void FadeIn(float seconds);
    // Fades out, then makes its object inactive.
    void FadeOut(float seconds);
    bool fading() const { return duration_ > 0; }

private:
    void start(float from, float to, float seconds);
    float from_ = 1, to_ = 1, duration_ = 0, elapsed_ = 0;
};

// Lets its star land after `delay` seconds when the star is lit: it grows from
// nothing with an overshoot. An unlit star is there at once (the empty slot).
class StarLanding : public engine::Component {
public:
    float delay = 0;
    float seconds = 0.35f;

    void OnEnable() override;
    void Update() override;
    bool landed() const { return done_; }

private:
    float elapsed_ = 0;
    bool decided_ = false, lit_ = false, done_ = false;
};

}  // namespace Quellora
