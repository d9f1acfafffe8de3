#pragma once
// Tweens and delayed calls run as routines: on the caller's component when one
// is given and active, otherwise on this scene's AnimationHelper. A routine stops
// silently with its host, so tweens hosted here outlive the objects they animate
// (callbacks check their targets still exist).
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/time/Routine.h"
#include "frame/SingletonBehavior.h"

namespace engine {
class ParticleSystem;
}  // namespace engine

namespace CustomUtils {

enum class AnimationCurveType : int32_t {
    linear = 0,
    easeInEaseOut = 1,
    easeIn = 2,
    easeOut = 3,
    ring = 4,
    bounce = 5,
    overshoot = 6,
};

class AnimationHelper : public SingletonBehavior<AnimationHelper>, public engine::TintSource {
public:
    using LerpAction = std::function<void(float)>;
    using Completion = std::function<void()>;

    // Starts with the default shapes, so one made on demand still tweens properly;
    // a scene may replace them.
    AnimationHelper();
    // Fading sprites keep the colour they had reached.
    ~AnimationHelper() override;

    engine::AnimationCurve linear;
    engine::AnimationCurve easeInEaseOut;
    engine::AnimationCurve easeIn;
    engine::AnimationCurve easeOut;
    engine::AnimationCurve bounce;
    engine::AnimationCurve overshoot;
    engine::AnimationCurve ring;

    // The built-in shape of each kind, all running from (0, 0) to (1, 1).
    static engine::AnimationCurve MakeDefaultCurve(AnimationCurveType type);
    // Puts every curve back to its built-in shape.
    void SetDefaultCurves();

    // Tweens: lerpAction gets the shaped progress once a frame, from the curve at 0
    // in the starting frame to just past 1; completion follows one frame later.
    static engine::RoutineHandle lerpMe(float time, LerpAction lerpAction);
    static engine::RoutineHandle lerpMe(float time, LerpAction lerpAction, Completion completion);
    static engine::RoutineHandle lerpMe(engine::Component* script, float time, LerpAction lerpAction);
    static engine::RoutineHandle lerpMe(engine::Component* script, float time, LerpAction lerpAction,
                                        Completion completion);
    static engine::RoutineHandle lerpMe(engine::Component* script, float time, const engine::AnimationCurve& shape,
                                        LerpAction lerpAction, Completion completion);
    static engine::RoutineHandle lerpMe(engine::Component* script, float time, LerpAction lerpAction,
                                        Completion completion, const engine::AnimationCurve& shape);

    // The curve of a kind; an unknown kind gives easeInEaseOut.
    const engine::AnimationCurve& curveWithType(AnimationCurveType theType) const;

    // Waits `delay` seconds of game time on `script`; 0.001 s or less calls back at once.
    static engine::RoutineHandle playAfterDelay(engine::Component* script, float delay, Completion completion);
    // Calls back next frame; nothing happens when `script` is inactive.
    static engine::RoutineHandle playOnNextFrame(engine::Component* script, Completion completion);
    // Calls back after `frameCount` frames (at once for 0 or less); nothing when `script` is inactive.
    static engine::RoutineHandle playAfterFrames(engine::Component* script, int frameCount, Completion completion);
    // Eases the sprite's alpha from its colour now to 0 over `time`, on the ease-in-out
    // curve, a step each frame as a tween would take it. The sprite asks this helper
    // for its colour when it is read (as of the frame's last step), so a frame costs
    // one routine however many sprites fade and nobody looks at; a fade ends with its
    // sprite, or with the helper.
    static void fadeOut(engine::SpriteRenderer* sprite, float time);
    // Fades still running on a live sprite (tests and benchmarks).
    size_t fadeCount() const;
    bool tintOf(uint32_t key, engine::Color& out, uint64_t& stamp) const override;
    // Shows and plays the effect, then hides its object once it has run (plus the delay).
    static void playThenDeactivate(engine::ParticleSystem* theSystem, float decativateDelay = 0);

    static float lerpNoClamp(float start, float end, float lerpValue) { return start + (end - start) * lerpValue; }
    static engine::Vector3 lerpNoClamp(engine::Vector3 start, engine::Vector3 end, float lerpValue) {
        return engine::Vector3::LerpUnclamped(start, end, lerpValue);
    }

    // Removes itself when another helper is already live.
    void Awake() override;

private:
    struct Fade {
        engine::Ref<engine::SpriteRenderer> sprite;  // none: a free place
        engine::Color start;
        double from = 0;  // game time at the start
        float length = 0;
        int frame = 0;  // started in this frame: its first step is the next frame's
        std::shared_ptr<const engine::AnimationCurve> curve;
    };
    // When a fade is due to end, soonest first.
    struct Due {
        double end;
        uint32_t slot;
        bool operator>(const Due& o) const { return end > o.end; }
    };
    // The last fade's answer, for the next fade that began with it (tintOf).
    mutable double lastFrom_ = -1;
    mutable float lastLength_ = -1, lastAlpha_ = 1;
    mutable const engine::AnimationCurve* lastCurve_ = nullptr;
    mutable uint64_t lastStamp_ = 0;
    bool staying_ = false;     // survived its own duplicate check
    std::vector<Fade> fades_;  // by place: a sprite knows its fade by its place
    std::vector<uint32_t> freeSlots_;
    std::vector<Due> due_;  // a heap
    std::vector<Due> notYet_;
    // The frames' steps: the last one's frame, game time and stamp.
    int stepFrame_ = -1;
    double stepTime_ = 0;
    uint64_t stepStamp_ = 0;
    engine::RoutineHandle fadeDriver_;
    // The ease-in-out curve as the last fade took it: fades keep the shape they began with.
    std::shared_ptr<const engine::AnimationCurve> fadeCurve_;
    void advanceFades();
    // Every fade's sprite keeps what it shows now; the list is emptied.
    void dropFades();
    engine::Routine driveFades();
    static engine::Component* hostFor(engine::Component* script);
    static engine::RoutineHandle startLerp(engine::Component* script, float time, LerpAction lerpAction,
                                           Completion completion, const engine::AnimationCurve* shape,
                                           AnimationCurveType fallback);
};

}  // namespace CustomUtils
