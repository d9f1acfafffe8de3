#pragma once
// Touches, mouse and screen size. The platform layer (or a test) feeds events
// into InputModule; they take effect at the start of the next frame, so every
// component sees the same input for the whole frame.
#include <functional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position{};       // screen pixels, origin bottom-left
    Vector2 deltaPosition{};  // since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

// The running engine's input state for this frame.
class Input {
public:
    static int touchCount();
    // Touches in the order they began; an out-of-range index gives a default touch.
    static Touch GetTouch(int index);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static Vector3 mousePosition();
};

// Size of the game's view in pixels (the window's client area on desktop).
class Screen {
public:
    static int width();
    static int height();
    static void SetResolution(int width, int height);
};

// One event as the platform (or a test, or a replay) hands it in.
struct InputEvent {
    enum class Kind { Begin, Move, End, Cancel, MouseDown, MouseMove, MouseUp };
    Kind kind = Kind::Begin;
    int id = 0;  // finger or button
    Vector2 pos{};
};

class InputModule : public EngineModule {
public:
    static constexpr int kMouseButtons = 3;

    explicit InputModule(Engine& engine);
    int order() const override { return -100; }
    void BeginFrame() override;

    // Event injection (platform backend, tests); applied at the next BeginFrame.
    void BeginTouch(int fingerId, Vector2 screenPos);
    void MoveTouch(int fingerId, Vector2 screenPos);
    void EndTouch(int fingerId);
    void CancelTouch(int fingerId);
    void MouseDown(int button, Vector2 screenPos);
    void MouseMove(Vector2 screenPos);
    void MouseUp(int button, Vector2 screenPos);
    void Queue(const InputEvent& e);
    // Told of every event as it is handed in, before it takes effect (a replay's recorder).
    std::function<void(const InputEvent&)> onQueued;

    // This frame's state.
    const std::vector<Touch>& touches() const { return touches_; }
    bool mouseDown(int button) const;
    bool mouseHeld(int button) const;
    bool mouseUp(int button) const;
    Vector2 mousePosition() const { return mousePos_; }

    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }
    void setResolution(int width, int height);

private:
    using Kind = InputEvent::Kind;
    using Event = InputEvent;
    struct ButtonState {
        bool down = false, held = false, up = false;
    };
    void apply(const Event& e);

    std::vector<Event> queue_;
    std::vector<Touch> touches_;
    std::vector<int> touchedThisFrame_, releasedThisFrame_;
    ButtonState buttons_[kMouseButtons];
    Vector2 mousePos_{};
    int width_ = 540, height_ = 960;
};

}  // namespace engine
