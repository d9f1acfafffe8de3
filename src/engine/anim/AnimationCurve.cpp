/*
 * Keeps keyframes in strictly rising time order and evaluates the curve between them. The
 * constructor and AddKey both hold to that order, which lets Evaluate use binary search and divide
 * by the gap between two keys. Evaluate first brings the time into the key range through the wrap
 * modes, then evaluateInRange blends the two keys around it.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    // The sort must be stable: keys of equal time keep their given order, so the loop below leaves
    // the last one. Values 5 then 7, both at time 1, end as a single key of value 7.
    std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    for (const Keyframe& k : keys) {
        if (!std::isfinite(k.time)) continue;
        if (!keys_.empty() && keys_.back().time == k.time)
            keys_.back() = k;
        else
            keys_.push_back(k);
    }
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return AnimationCurve({Keyframe(t0, v0)});
    const float slope = (v1 - v0) / (t1 - t0);
    // With both facing tangents equal to the chord's slope the cubic becomes a straight line. From
    // (0, 0) to (2, 6) the slope is 3.
    return AnimationCurve({Keyframe(t0, v0, 0, slope), Keyframe(t1, v1, slope, 0)});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return AnimationCurve({Keyframe(t0, v0)});
    // Zero tangents flatten both ends: from 0 to 1, a quarter of the way in time gives 0.15625.
    return AnimationCurve({Keyframe(t0, v0), Keyframe(t1, v1)});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({Keyframe(t0, value), Keyframe(t1, value)});
}

int AnimationCurve::AddKey(Keyframe key) {
    if (!std::isfinite(key.time)) return -1;
    auto it =
        std::lower_bound(keys_.begin(), keys_.end(), key.time, [](const Keyframe& k, float t) { return k.time < t; });
    if (it != keys_.end() && it->time == key.time) return -1;
    it = keys_.insert(it, key);
    return static_cast<int>(it - keys_.begin());
}

void AnimationCurve::RemoveKey(int index) {
    if (index >= 0 && index < length()) keys_.erase(keys_.begin() + index);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0;
    if (keys_.size() == 1) return keys_.front().value;
    const float first = keys_.front().time, last = keys_.back().time;
    if (std::isnan(time)) return keys_.front().value;
    const float span = last - first;
    auto wrap = [&](WrapMode mode, float t) {
        switch (mode) {
            case WrapMode::Loop:
                // The floor also handles times before the first key. With keys from 0 to 2, time 5
                // becomes 1 and time -0.5 becomes 1.5.
                return first + (t - first - span * std::floor((t - first) / span));
            case WrapMode::PingPong: {
                // One full there-and-back takes twice the span. With keys from 0 to 2, time 3
                // gives u = 3, which folds back to 4 - 3 = 1.
                const float u = std::fmod(std::fabs(t - first), 2 * span);
                return first + (u <= span ? u : 2 * span - u);
            }
            default:
                return std::clamp(t, first, last);
        }
    };
    // Infinite times go straight to an end key, since floor and fmod give nothing usable for them.
    if (time < first) time = std::isfinite(time) ? wrap(preWrapMode, time) : first;
    if (time > last) time = std::isfinite(time) ? wrap(postWrapMode, time) : last;
    return evaluateInRange(std::clamp(time, first, last));
}

float AnimationCurve::evaluateInRange(float time) const {
    // First key whose time is past `time`; the segment ends there.
    auto hi = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    if (hi == keys_.end()) return keys_.back().value;
    if (hi == keys_.begin()) return keys_.front().value;
    const Keyframe& a = *(hi - 1);
    const Keyframe& b = *hi;
    // An infinite slope makes a step: hold the left value until the next key.
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
    // Never zero, as no two keys share a time. Tangents are slopes per unit of time while s runs
    // from 0 to 1, so they are scaled by dt below.
    const float dt = b.time - a.time;
    const float s = (time - a.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace engine
