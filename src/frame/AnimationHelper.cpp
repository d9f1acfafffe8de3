/*
 * Runs tweens, delayed calls and sprite fades on game time. The lerpMe overloads all pass through
 * startLerp, which settles the length, host and curve and then starts a doStandardLerp routine.
 * Fades share one driver routine instead: fadeOut files an entry in fades_ and a due time in due_,
 * advanceFades records one step per frame, and each sprite works out its alpha through tintOf when
 * it is read. An entry's index in fades_ is also the sprite's tint key and the slot named in due_
 * and freeSlots_, so entries must not move while in use.
 */
#include "frame/AnimationHelper.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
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
    // The first handler can log the exception's own text; the second takes whatever was thrown
    // that is not a std::exception.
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
    // Only a missing host or completion is logged. An inactive host is an ordinary refusal and
    // returns false without a word.
    if (script && completion) return script->gameObject().activeInHierarchy();
    engine::Log::Error(std::string(what) + ": no " + (script ? "completion" : "host") +
                       " given; nothing will be called");
    return false;
}

// Parameters by value: the routine outlives the call that made it.
engine::Routine doStandardLerp(float time, AnimationHelper::LerpAction lerpAction,
                               AnimationHelper::Completion completion, AnimationCurve shape) {
    // A zero length must be handled apart: 0 / 0 would give NaN, the loop test would fail, and
    // lerpAction would never receive the end value.
    if (time == 0) {
        if (lerpAction) lerpAction(shape.Evaluate(1));
        if (completion) completion();
        co_return;
    }
    const double fStartTime = engine::Time::timeAsDouble();
    const float fLerpLength = time;
    float fCurrLerp = static_cast<float>((engine::Time::timeAsDouble() - fStartTime) / fLerpLength);
    // The test looks at the progress of the pass before, so the first value beyond 1 is still
    // delivered. With a length of 0.1 s and frames of 0.04 s, lerpAction gets the curve at 0, 0.4,
    // 0.8 and 1.2, and the next frame leaves the loop.
    while (fCurrLerp <= 1) {
        fCurrLerp = static_cast<float>((engine::Time::timeAsDouble() - fStartTime) / fLerpLength);
        if (lerpAction) lerpAction(shape.Evaluate(fCurrLerp));
        co_await engine::NextFrame{};
    }
    if (completion) completion();
}

// Calls completion unchecked, since playAfterDelay turns an empty one away first.
engine::Routine waitThenCall(float delay, AnimationHelper::Completion completion) {
    co_await engine::WaitForSeconds{delay};
    completion();
}

engine::Routine framesThenCall(int frameCount, AnimationHelper::Completion completion) {
    // Zero or a negative count skips the loop, so completion follows without a wait.
    for (int i = 0; i < frameCount; ++i) co_await engine::NextFrame{};
    completion();
}

// Ball drops: parabolas between the impacts, each key carrying both one-sided slopes,
// so the Hermite segments trace the parabolas exactly.
AnimationCurve makeBounce() {
    // As n equals d * d, the first parabola n * t * t reaches 1 at t = 1 / d. Each later one is
    // centred between two impacts, and its slope at them is 2 * n times half the gap. The second
    // spans 1 / d to 2 / d, so its half gap is 0.5 / d, its end slopes are -2.75 and 2.75, and it
    // dips to 1 - 0.25 = 0.75.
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
            // Slopes of 0 and 2 make the Hermite segment exactly t * t, so halfway through it
            // gives 0.25.
            return AnimationCurve({Keyframe(0, 0, 0, 0), Keyframe(1, 1, 2, 2)});
        case AnimationCurveType::easeOut:
            // The mirror of easeIn: slopes of 2 and 0 give 2t - t * t, which is 0.75 halfway
            // through.
            return AnimationCurve({Keyframe(0, 0, 2, 2), Keyframe(1, 1, 0, 0)});
        case AnimationCurveType::bounce:
            return makeBounce();
        case AnimationCurveType::overshoot:
            // Leaves quickly, is level at its peak of 1.1 at 70% of the time, then settles back to
            // 1 with no slope left.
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
            // The whole object goes, along with whatever else sits on it. staying_ remains false
            // here, so a helper on its way out can't make another one give way.
            engine::Destroy(&gameObject());
            return;
        }
    staying_ = true;
}

// Returns the helper's current curve by reference, including one a scene has replaced, whereas
// MakeDefaultCurve builds the stock shape anew.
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

// A caller that is missing, inactive or being destroyed does not cancel the tween; it moves to the
// shared helper and runs there. playOnNextFrame and playAfterFrames refuse an inactive host
// instead.
engine::Component* AnimationHelper::hostFor(engine::Component* script) {
    if (script && !script->isMarkedForDestroy() && script->isActiveAndEnabled()) return script;
    return Instance();
}

engine::RoutineHandle AnimationHelper::startLerp(engine::Component* script, float time, LerpAction lerpAction,
                                                 Completion completion, const AnimationCurve* shape,
                                                 AnimationCurveType fallback) {
    // Written as a negated comparison so that NaN, which fails every comparison, is caught along
    // with negative lengths.
    if (!(time >= 0) || std::isinf(time)) {
        // It would never reach its end and would call back forever.
        engine::Log::Error("lerpMe: a duration of " + std::to_string(time) + " s can't run; it ends at once");
        time = 0;
    }
    // Not fatal: the routine still lasts the full time, so the completion comes when the caller
    // expects it.
    if (!lerpAction) engine::Log::Error("lerpMe: no lerpAction given; only the completion will run");
    engine::Component* host = hostFor(script);
    // Copied, so a tween keeps its shape if the caller's curve goes away or the helper's is
    // replaced midway.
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

// The one overload that falls back to the linear curve; adding a completion to such a call also
// changes its easing to easeInEaseOut.
engine::RoutineHandle AnimationHelper::lerpMe(engine::Component* script, float time, LerpAction lerpAction) {
    return startLerp(script, time, std::move(lerpAction), nullptr, nullptr, AnimationCurveType::linear);
}

engine::RoutineHandle AnimationHelper::lerpMe(engine::Component* script, float time, LerpAction lerpAction,
                                              Completion completion) {
    return startLerp(script, time, std::move(lerpAction), std::move(completion), nullptr,
                     AnimationCurveType::easeInEaseOut);
}

// Same call as the overload below with the arguments in another order. The shape's address is used
// only until startLerp has copied it, so a temporary will do, and the fallback kind is not
// consulted.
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
    // Only a real wait needs a host, so a null script matters just inside this branch. A NaN delay
    // fails the test and calls back at once.
    if (delay > 0.001f) {
        if (!script) {
            engine::Log::Error("playAfterDelay: no host given for a delay; it waits on the AnimationHelper");
            script = Instance();
        }
        return script->StartRoutine(waitThenCall(delay, std::move(completion)));
    }
    // Here the callback runs inside the caller's own stack, hence the guard. The empty handle
    // returned means there is no routine to stop.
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

// Exact comparison of wrap modes and of each key's time, value and slopes. It lets fadeOut go on
// sharing one curve copy until somebody edits easeInEaseOut.
bool sameCurve(const AnimationCurve& a, const AnimationCurve& b) {
    if (a.length() != b.length() || a.preWrapMode != b.preWrapMode || a.postWrapMode != b.postWrapMode) return false;
    for (int i = 0; i < a.length(); ++i) {
        const Keyframe &x = a.keys()[static_cast<size_t>(i)], &y = b.keys()[static_cast<size_t>(i)];
        if (x.time != y.time || x.value != y.value || x.inTangent != y.inTangent || x.outTangent != y.outTangent)
            return false;
    }
    return true;
}

// Progress is eased twice, by the curve and then by the smooth step, before being turned round
// into an alpha.
float fadedAlpha(const AnimationCurve& curve, float progress) {
    return 1 - engine::math::SmoothStep01(curve.Evaluate(progress));
}

}  // namespace

// Registers the fade and hands the sprite's colour over to this helper; the per-frame work then
// happens in driveFades and tintOf.
void AnimationHelper::fadeOut(engine::SpriteRenderer* sprite, float time) {
    if (!sprite) return;
    AnimationHelper* helper = Instance();
    const engine::Color start = sprite->color();
    if (!(time > 0) || std::isinf(time) || !helper->gameObject().activeInHierarchy() || helper->isMarkedForDestroy()) {
        // The tween's own handling of odd lengths and of a helper that can't host.
        engine::Ref<engine::SpriteRenderer> ref(sprite);
        // lerpMe without a host uses easeInEaseOut, so p arrives already shaped and this gives the
        // same alpha as fadedAlpha. The Ref lets the tween outlast its sprite.
        lerpMe(time, [ref, start](float p) {
            if (engine::SpriteRenderer* r = ref.get())
                r->setColor(engine::Color(start.r, start.g, start.b, 1 - engine::math::SmoothStep01(p)));
        });
        return;
    }
    // A changed curve gets a new copy instead of an overwrite, because running fades still hold
    // the old one.
    if (!helper->fadeCurve_ || !sameCurve(*helper->fadeCurve_, helper->easeInEaseOut))
        helper->fadeCurve_ = std::make_shared<const AnimationCurve>(helper->easeInEaseOut);
    // A stopped driver took its fades with it, as their own tweens would have gone.
    if (!helper->fadeDriver_.running()) helper->dropFades();
    // Set directly because tintOf gives no answer until a step in a later frame.
    sprite->setColor(engine::Color(start.r, start.g, start.b, fadedAlpha(*helper->fadeCurve_, 0)));
    uint32_t slot;
    // Reusing places keeps fades_ from growing: if the fade in slot 1 of three ends, the next fade
    // takes slot 1 and the others keep their keys.
    if (helper->freeSlots_.empty()) {
        slot = static_cast<uint32_t>(helper->fades_.size());
        helper->fades_.emplace_back();
    } else {
        slot = helper->freeSlots_.back();
        helper->freeSlots_.pop_back();
    }
    // Taken only after the possible emplace_back, which may move the whole vector.
    Fade& f = helper->fades_[slot];
    f.sprite = sprite;
    f.start = start;
    f.from = engine::Time::timeAsDouble();
    f.length = time;
    f.frame = engine::Time::frameCount();
    f.curve = helper->fadeCurve_;
    // std::greater turns the standard heap round, so the front is the fade that ends soonest.
    helper->due_.push_back({f.from + static_cast<double>(f.length), slot});
    std::push_heap(helper->due_.begin(), helper->due_.end(), std::greater<>{});
    sprite->setTintSource(helper, slot);
    // Comes after the push to due_, since driveFades finishes as soon as it finds that heap empty.
    if (!helper->fadeDriver_.running()) helper->fadeDriver_ = helper->StartRoutine(helper->driveFades());
}

// Returns false, leaving out and stamp untouched, for an unknown key, a free slot or a fade that
// has not taken its first step.
bool AnimationHelper::tintOf(uint32_t key, engine::Color& out, uint64_t& stamp) const {
    if (key >= fades_.size()) return false;
    const Fade& f = fades_[key];
    // Its first step is in a later frame than the one it began in.
    if (!f.curve || stepFrame_ <= f.frame) return false;
    // Fades begun together (a cut's effects) answer alike: the last answer is kept for the next.
    if (f.from != lastFrom_ || f.length != lastLength_ || f.curve.get() != lastCurve_ || stepStamp_ != lastStamp_) {
        lastFrom_ = f.from;
        lastLength_ = f.length;
        lastCurve_ = f.curve.get();
        lastStamp_ = stepStamp_;
        // Measured at the last step and not at the moment of reading, so every read between two
        // steps agrees. A fade of 0.5 s begun at 10.0 and stepped at 10.2 has progress 0.4.
        lastAlpha_ = fadedAlpha(*f.curve, static_cast<float>((stepTime_ - f.from) / f.length));
    }
    // Only the alpha is shared between fades; red, green and blue are this fade's own.
    out = engine::Color(f.start.r, f.start.g, f.start.b, lastAlpha_);
    stamp = stepStamp_;
    return true;
}

size_t AnimationHelper::fadeCount() const {
    size_t n = 0;
    // A free slot has no curve, and a fade whose sprite was destroyed keeps its slot until its due
    // time; neither counts.
    for (const Fade& f : fades_)
        if (f.curve && f.sprite) ++n;
    return n;
}

// Waits before each step, so a fade is not advanced by the call that began it. Once no fade is
// left the routine ends, and the next fadeOut starts another.
engine::Routine AnimationHelper::driveFades() {
    while (!due_.empty()) {
        co_await engine::NextFrame{};
        advanceFades();
    }
}

void AnimationHelper::advanceFades() {
    // One step for all: the sprites work their colour out from it when read.
    stepFrame_ = engine::Time::frameCount();
    // The step's frame, time and stamp must be in place before any fade ends below, since tintOf
    // answers from them.
    stepTime_ = engine::Time::timeAsDouble();
    stepStamp_ = engine::SpriteRenderer::NextStamp();
    // Only the fades due to end now are visited: the step just past the end is the last one,
    // whose colour the sprite keeps.
    notYet_.clear();
    while (!due_.empty() && due_.front().end <= stepTime_) {
        std::pop_heap(due_.begin(), due_.end(), std::greater<>{});
        const Due d = due_.back();
        due_.pop_back();
        Fade& f = fades_[d.slot];
        // Begun in this frame, it takes its first step in the next one.
        if (f.frame == stepFrame_ || !(static_cast<float>((stepTime_ - f.from) / f.length) > 1)) {
            // Set aside until the loop is over; pushed straight back, it would be at the front
            // again and the loop would not finish. A fade of 0.5 s begun at 2.0 is due at 2.5, but
            // progress there is exactly 1, so it waits for a later step, as a tween would.
            notYet_.push_back(d);
            continue;
        }
        // The sprite may have been given a newer fade or another source meanwhile. Then its source
        // or key no longer matches, and this old entry must leave it alone.
        if (engine::SpriteRenderer* sr = f.sprite.get())
            if (sr->tintSource() == this && sr->tintKey() == d.slot) {
                sr->releaseTintSource(this);
                // Faded to nothing: it keeps its colour, and leaves the draw list.
                if (!(sr->color().a > 0)) sr->setEnabled(false);
            }
        // Clearing the curve is what marks the slot as free to tintOf and fadeCount, so it goes
        // together with the return to freeSlots_.
        f = Fade{};
        freeSlots_.push_back(d.slot);
    }
    for (const Due& d : notYet_) {
        due_.push_back(d);
        std::push_heap(due_.begin(), due_.end(), std::greater<>{});
    }
}

void AnimationHelper::dropFades() {
    for (uint32_t slot = 0; slot < fades_.size(); ++slot)
        if (engine::SpriteRenderer* sr = fades_[slot].sprite.get())
            if (sr->tintSource() == this && sr->tintKey() == slot) sr->releaseTintSource(this);
    // These three are emptied together: freeSlots_ and due_ hold indexes into fades_, and a
    // leftover one would point past the end or at a later fade.
    fades_.clear();
    freeSlots_.clear();
    due_.clear();
}

// Sprites still name this object as their tint source, so they must be released before it is gone.
AnimationHelper::~AnimationHelper() { dropFades(); }

void AnimationHelper::playThenDeactivate(engine::ParticleSystem* theSystem, float decativateDelay) {
    if (!theSystem) {
        engine::Log::Error("playThenDeactivate: no particle system given");
        return;
    }
    engine::GameObject& go = theSystem->gameObject();
    go.SetActive(true);
    theSystem->Play(true);
    // Held as a Ref because the object may be destroyed during the wait.
    engine::Ref<engine::GameObject> target(&go);
    // The helper hosts the wait, so it doesn't depend on the effect's own object staying active. A
    // 2 s effect with a 0.5 s delay is hidden after 2.5 s.
    playAfterDelay(Instance(), theSystem->duration + decativateDelay, [target] {
        if (engine::GameObject* obj = target.get()) obj->SetActive(false);
    });
}

}  // namespace CustomUtils
