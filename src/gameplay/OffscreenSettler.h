#pragma once
// Parks the physics of what has fallen out of sight for good: the blood and
// bubbles of earlier cuts and the remains of cut viruses. They stay in the
// scene until the stage clears them, as the game wants, but once below the
// floor they no longer cost the solver anything.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine {
class Rigidbody2D;
}

namespace Quellora {

class Stage;
class Virus;

class OffscreenSettler : public engine::Component {
public:
    // Out of sight and past the floor: nothing there can come back into play.
    float belowY = -7;
    // Entries looked at per frame and list, so a long play's thousands cost little
    // (a bubble or a cut virus takes a second or more to fall that far).
    int visitsPerFrame = 32;

    void Update() override;

private:
    // A walk over one of the stage's lists, remembering which entries are settled
    // (gone, or with no body left to park).
    struct Walk {
        std::vector<uint8_t> settled;
        size_t prefix = 0;  // entries before it are all settled
        size_t cursor = 0;
        // The list's first entry when last seen; another one means a new play's list.
        engine::Ref<engine::GameObject> first;
        // Each entry's body and Virus once looked up: component searches were most of the cost.
        std::vector<engine::Ref<engine::Rigidbody2D>> body;
        std::vector<engine::Ref<Virus>> virus;
        // Per entry, per piece: its body, and whether it is parked (then it is not looked at again).
        std::vector<std::vector<engine::Ref<engine::Rigidbody2D>>> partBody;
        std::vector<std::vector<uint8_t>> partSettled;
    };
    template <class Visit>
    void step(const std::vector<engine::Ref<engine::GameObject>>& list, Walk& walk, Visit visit) const;
    Walk blood_, viruses_;
    engine::Ref<Stage> stage_;
};

}  // namespace Quellora
