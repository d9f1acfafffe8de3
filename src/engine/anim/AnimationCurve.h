#pragma once
// A keyframed curve: cubic Hermite segments between keys, each key with its own
// incoming and outgoing slope. Outside the keys the curve holds its end values
// unless a wrap mode says otherwise.
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving at this key
    float outTangent = 0;  // slope leaving it
    constexpr Keyframe() = default;
    constexpr Keyframe(float t, float v, float in = 0, float out = 0)
        : time(t), value(v), inTangent(in), outTangent(out) {}
};

enum class WrapMode { Clamp, Loop, PingPong };

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys are sorted by time; later keys at an equal time replace earlier ones.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line between the two points.
    static AnimationCurve Linear(float timeStart = 0, float valueStart = 0, float timeEnd = 1, float valueEnd = 1);
    // Flat at both ends (smoothstep between the points).
    static AnimationCurve EaseInOut(float timeStart = 0, float valueStart = 0, float timeEnd = 1, float valueEnd = 1);
    // A constant curve.
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    // 0 with no keys; the key's value with one; NaN time reads as the first key.
    float Evaluate(float time) const;

    // Returns the index of the new key, or -1 when a key already sits at that time.
    int AddKey(Keyframe key);
    int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
    void RemoveKey(int index);
    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }
    bool empty() const { return keys_.empty(); }

    WrapMode preWrapMode = WrapMode::Clamp;
    WrapMode postWrapMode = WrapMode::Clamp;

private:
    float evaluateInRange(float time) const;
    std::vector<Keyframe> keys_;
};

}  // namespace engine
