#pragma once
// The tutorial hand overlay. It has no behaviour of its own: the view manager
// shows and hides it.
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace Quellora {

class TutorialComponent : public engine::Component {
public:
    engine::Ref<engine::GameObject> handObject;
    float handWidth = 0;
    float handheight = 0;

    // Shows or hides the overlay's object together with its hand.
    void Show(bool isShow);
    // The overlay is on screen.
    bool isShown() const;
};

}  // namespace Quellora
