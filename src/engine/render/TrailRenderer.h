#pragma once
// A fading strip through the recent positions of its object.
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace engine {

// A line through the recent world positions of its object.
class TrailRenderer : public Renderer {
public:
    MaterialRef material;
    float time = 0.25f;  // seconds a point lives
    float startWidth = 0.2f, endWidth = 0;
    Color startColor = Color::White(), endColor = Color(1, 1, 1, 0);
    float minVertexDistance = 0.1f;
    bool emitting = true;

    int positionCount() const { return static_cast<int>(points_.size()); }
    // Oldest first; out of range gives the origin.
    Vector3 GetPosition(int index) const;
    void SetPosition(int index, Vector3 p);
    void Clear() { points_.clear(); }
    // Records the object's position and drops expired points (RendererModule, once a frame).
    void Advance(double now);

private:
    struct Point {
        Vector3 position;
        double born;
    };
    std::vector<Point> points_;
};

}  // namespace engine
