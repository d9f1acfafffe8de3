#include "frame/AnimationHelper.h"

#include <cmath>
#include <exception>
#include <string>

#include "engine/core/Engine.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderers.h"
#include "engine/time/Time.h"

namespace CustomUtils {

using engine::AnimationCurve;
using engine::Keyframe;

namespace {

// Callbacks run at once must not take the caller down.
void callSafely(const char* what, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string(what) + ": the callback failed: " + e.what());
    } catch (...) {
        engine::Log::Error(std::string(what) + ": the callback failed");
    }
}

// The frame-counted calls need a live host and something to call.
bool frameCallUsable(const char* what, engine::Component* script, const AnimationHelper::Completion& completion) {
    if (script && completion) return script->gameObject().activeInHierarchy();
    engine::Log::Error(std::string(what) + ": no " + (script ? "completion" : "host") +
                       " given; nothing will be called");
    return false;
}

// Parameters by value: the routine outlives the call that made it.
engine::Routine doStandardLerp(float time, AnimationHelper::LerpAction lerpAction,
                               AnimationHelper::Completion completion, AnimationCurve shape) {
    if (time == 0) {
        if (lerpAction) lerpAction(shape.Evaluate(1));
        if (completion) completion();
        co_return;
    }
    const double fStartTime = engine::Time::timeAsDouble();
    const float fLerpLength = time;
    float fCurrLerp = static_cast<float>((engine::Time::timeAsDouble() - fStartTime) / fLerpLength);
    while (fCurrLerp <= 1) {
        fCurrLerp = static_cast<float>((engine::Time::timeAsDouble() - fStartTime) / fLerpLength);
        if (lerpAction) lerpAction(shape.Evaluate(fCurrLerp));
        co_await engine::NextFrame{};
    }
    if (completion) completion();
}

engine::Routine waitThenCall(float delay, AnimationHelper::Completion completion) {
    co_await engine::WaitForSeconds{delay};
    completion();
}

engine::Routine framesThenCall(int frameCount, AnimationHelper::Completion completion) {
    for (int i = 0; i < frameCount; ++i) co_await engine::NextFrame{};
    completion();
}

// Ball drops: parabolas between the impacts, each key carrying both one-sided slopes,
// so the Hermite segments trace the parabolas exactly.
AnimationCurve makeBounce() {
    constexpr float n = 7.5625f, d = 2.75f;
    return AnimationCurve({
        Keyframe(0, 0, 0, 0),
        Keyframe(1 / d, 1, 2 * n / d, -2 * n * 0.5f / d),
        Keyframe(2 / d, 1, 2 * n * 0.5f / d, -2 * n * 0.25f / d),
        Keyframe(2.5f / d, 1, 2 * n * 0.25f / d, -2 * n * 0.125f / d),
        Keyframe(1, 1, 2 * n * 0.125f / d, 0),
    });
}

}  // namespace

AnimationCurve AnimationHelper::MakeDefaultCurve(AnimationCurveType type) {
    switch (type) {
        case AnimationCurveType::linear:
            return AnimationCurve::Linear(0, 0, 1, 1);
        case AnimationCurveType::easeIn:
            return AnimationCurve({Keyframe(0, 0, 0, 0), Keyframe(1, 1, 2, 2)});
        case AnimationCurveType::easeOut:
            return AnimationCurve({Keyframe(0, 0, 2, 2), Keyframe(1, 1, 0, 0)});
        case AnimationCurveType::bounce:
            return makeBounce();
        case AnimationCurveType::overshoot:
            return AnimationCurve({Keyframe(0, 0, 0, 2.5f), Keyframe(0.7f, 1.1f, 0, 0), Keyframe(1, 1, 0, 0)});
        case AnimationCurveType::ring:
            // A struck bell: past the target and back, dying away.
            return AnimationCurve({Keyframe(0, 0, 0, 5), Keyframe(0.3f, 1.2f), Keyframe(0.5f, 0.9f),
                                   Keyframe(0.7f, 1.05f), Keyframe(0.85f, 0.98f), Keyframe(1, 1)});
        case AnimationCurveType::easeInEaseOut:
        default:
            return AnimationCurve::EaseInOut(0, 0, 1, 1);
    }
}

AnimationHelper::AnimationHelper() { SetDefaultCurves(); }

void AnimationHelper::SetDefaultCurves() {
    linear = MakeDefaultCurve(AnimationCurveType::linear);
    easeInEaseOut = MakeDefaultCurve(AnimationCurveType::easeInEaseOut);
    easeIn = MakeDefaultCurve(AnimationCurveType::easeIn);
    easeOut = MakeDefaultCurve(AnimationCurveType::easeOut);
    bounce = MakeDefaultCurve(AnimationCurveType::bounce);
    overshoot = MakeDefaultCurve(AnimationCurveType::overshoot);
    ring = MakeDefaultCurve(AnimationCurveType::ring);
}

void AnimationHelper::Awake() {
    // Only a helper that was already live counts, so of two made together the first stays.
    for (AnimationHelper* other : engine::FindObjectsOfType<AnimationHelper>())
        if (other != this && other->staying_) {
            engine::Destroy(&gameObject());
            return;
        }
    staying_ = true;
}

const AnimationCurve& AnimationHelper::curveWithType(AnimationCurveType theType) const {
    switch (theType) {
        case AnimationCurveType::linear:
            return linear;
        case AnimationCurveType::easeInEaseOut:
            return easeInEaseOut;
        case AnimationCurveType::easeIn:
            return easeIn;
        case AnimationCurveType::easeOut:
            return easeOut;
        case AnimationCurveType::ring:
            return ring;
        case AnimationCurveType::bounce:
            return bounce;
        case AnimationCurveType::overshoot:
            return overshoot;
    }
    return easeInEaseOut;
}

engine::Component* AnimationHelper::hostFor(engine::Component* script) {
    if (script && !script->isMarkedForDestroy() && script->isActiveAndEnabled()) return script;
    return Instance();
}

engine::RoutineHandle AnimationHelper::startLerp(engine::Component* script, float time, LerpAction lerpAction,
                                                 Completion completion, const AnimationCurve* shape,
                                                 AnimationCurveType fallback) {
    if (!(time >= 0) || std::isinf(time)) {
        // It would never reach its end and would call back forever.
        engine::Log::Error("lerpMe: a duration of " + std::to_string(time) + " s can't run; it ends at once");
        time = 0;
    }
    if (!lerpAction) engine::Log::Error("lerpMe: no lerpAction given; only the completion will run");
    engine::Component* host = hostFor(script);
    AnimationCurve curve = shape ? *shape : Instance()->curveWithType(fallback);
    return host->StartRoutine(doStandardLerp(time, std::move(lerpAction), std::move(completion), std::move(curve)));
}

engine::RoutineHandle AnimationHelper::lerpMe(float time, LerpAction lerpAction) {
    return startLerp(nullptr, time, std::move(lerpAction), nullptr, nullptr, AnimationCurveType::easeInEaseOut);
}

engine::RoutineHandle AnimationHelper::lerpMe(float time, LerpAction lerpAction, Completion completion) {
    return startLerp(nullptr, time, std::move(lerpAction), std::move(completion), nullptr,
                     AnimationCurveType::easeInEaseOut);
}

engine::RoutineHandle AnimationHelper::lerpMe(engine::Component* script, float time, LerpAction lerpAction) {
    return startLerp(script, time, std::move(lerpAction), nullptr, nullptr, AnimationCurveType::linear);
}

engine::RoutineHandle AnimationHelper::lerpMe(engine::Component* script, float time, LerpAction lerpAction,
                                              Completion completion) {
    return startLerp(script, time, std::move(lerpAction), std::move(completion), nullptr,
                     AnimationCurveType::easeInEaseOut);
}

engine::RoutineHandle AnimationHelper::lerpMe(engine::Component* script, float time, const AnimationCurve& shape,
                                              LerpAction lerpAction, Completion completion) {
    return startLerp(script, time, std::move(lerpAction), std::move(completion), &shape,
                     AnimationCurveType::easeInEaseOut);
}

engine::RoutineHandle AnimationHelper::lerpMe(engine::Component* script, float time, LerpAction lerpAction,
                                              Completion completion, const AnimationCurve& shape) {
    return startLerp(script, time, std::move(lerpAction), std::move(completion), &shape,
                     AnimationCurveType::easeInEaseOut);
}

engine::RoutineHandle AnimationHelper::playAfterDelay(engine::Component* script, float delay, Completion completion) {
    if (!completion) {
        engine::Log::Error("playAfterDelay: no completion given; nothing to call");
        return {};
    }
    if (delay > 0.001f) {
        if (!script) {
            engine::Log::Error("playAfterDelay: no host given for a delay; it waits on the AnimationHelper");
            script = Instance();
        }
        return script->StartRoutine(waitThenCall(delay, std::move(completion)));
    }
    callSafely("playAfterDelay", completion);
    return {};
}

engine::RoutineHandle AnimationHelper::playOnNextFrame(engine::Component* script, Completion completion) {
    if (!frameCallUsable("playOnNextFrame", script, completion)) return {};
    return script->StartRoutine(framesThenCall(1, std::move(completion)));
}

engine::RoutineHandle AnimationHelper::playAfterFrames(engine::Component* script, int frameCount,
                                                       Completion completion) {
    if (!frameCallUsable("playAfterFrames", script, completion)) return {};
    return script->StartRoutine(framesThenCall(frameCount, std::move(completion)));
}

namespace {

bool sameCurve(const AnimationCurve& a, const AnimationCurve& b) {
    if (a.length() != b.length() || a.preWrapMode != b.preWrapMode || a.postWrapMode != b.postWrapMode) return false;
    for (int i = 0; i < a.length(); ++i) {
        const Keyframe &x = a.keys()[static_cast<size_t>(i)], &y = b.keys()[static_cast<size_t>(i)];
        if (x.time != y.time || x.value != y.value || x.inTangent != y.inTangent || x.outTangent != y.outTangent)
            return false;
    }
    return true;
}

float fadedAlpha(const AnimationCurve& curve, float progress) {
    return 1 - engine::math::SmoothStep01(curve.Evaluate(progress));
}

}  // namespace

void AnimationHelper::fadeOut(engine::SpriteRenderer* sprite, float time) {
    if (!sprite) return;
    AnimationHelper* helper = Instance();
    const engine::Color start = sprite->color;
    if (!(time > 0) || std::isinf(time) || !helper->gameObject().activeInHierarchy() || helper->isMarkedForDestroy()) {
        // The tween's own handling of odd lengths and of a helper that can't host.
        engine::Ref<engine::SpriteRenderer> ref(sprite);
        lerpMe(time, [ref, start](float p) {
            if (engine::SpriteRenderer* r = ref.get())
                r->color = engine::Color(start.r, start.g, start.b, 1 - engine::math::SmoothStep01(p));
        });
        return;
    }
    if (!helper->fadeCurve_ || !sameCurve(*helper->fadeCurve_, helper->easeInEaseOut))
        helper->fadeCurve_ = std::make_shared<const AnimationCurve>(helper->easeInEaseOut);
    // A stopped driver took its fades with it, as their own tweens would have gone.
    if (!helper->fadeDriver_.running()) helper->fades_.clear();
    sprite->color = engine::Color(start.r, start.g, start.b, fadedAlpha(*helper->fadeCurve_, 0));
    helper->fades_.push_back({sprite->lifeToken(), start, engine::Time::timeAsDouble(), time,
                              engine::Time::frameCount(), helper->fadeCurve_});
    if (!helper->fadeDriver_.running()) helper->fadeDriver_ = helper->StartRoutine(helper->driveFades());
}

engine::Routine AnimationHelper::driveFades() {
    while (!fades_.empty()) {
        co_await engine::NextFrame{};
        advanceFades();
    }
}

void AnimationHelper::advanceFades() {
    const double now = engine::Time::timeAsDouble();
    const int frame = engine::Time::frameCount();
    // A cut's sprites start fading together: neighbours mostly share their point on the curve.
    const engine::AnimationCurve* lastCurve = nullptr;
    float lastP = 0, lastAlpha = 0;
    // Each fade's token and sprite lie elsewhere in memory: both are asked for this many
    // fades (the sprite half as many) before they are needed, so the misses overlap.
    constexpr size_t kAhead = 16;
    const size_t n = fades_.size();
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) __builtin_prefetch(fades_[i + kAhead].sprite.get());
        if (i + kAhead / 2 < n)
            if (engine::Object* o = fades_[i + kAhead / 2].sprite->target)
                __builtin_prefetch(&static_cast<engine::SpriteRenderer*>(o)->color, 1);
        Fade& f = fades_[i];
        bool done = false;
        if (f.frame != frame) {
            if (engine::Object* o = f.sprite->target) {
                auto* r = static_cast<engine::SpriteRenderer*>(o);
                const float p = static_cast<float>((now - f.from) / f.length);
                if (f.curve.get() != lastCurve || p != lastP) {
                    lastCurve = f.curve.get();
                    lastP = p;
                    lastAlpha = fadedAlpha(*lastCurve, p);
                }
                r->color = engine::Color(f.start.r, f.start.g, f.start.b, lastAlpha);
                // The step just past the end is the last one.
                done = p > 1;
            } else {
                done = true;
            }
        }
        if (done) continue;
        if (kept != i) fades_[kept] = std::move(f);
        ++kept;
    }
    fades_.erase(fades_.begin() + static_cast<std::ptrdiff_t>(kept), fades_.end());
}

void AnimationHelper::playThenDeactivate(engine::ParticleSystem* theSystem, float decativateDelay) {
    if (!theSystem) {
        engine::Log::Error("playThenDeactivate: no particle system given");
        return;
    }
    engine::GameObject& go = theSystem->gameObject();
    go.SetActive(true);
    theSystem->Play(true);
    engine::Ref<engine::GameObject> target(&go);
    playAfterDelay(Instance(), theSystem->duration + decativateDelay, [target] {
        if (engine::GameObject* obj = target.get()) obj->SetActive(false);
    });
}

}  // namespace CustomUtils
