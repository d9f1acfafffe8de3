/*
 * Gives a bubble one push of random strength and its virus's picture; SetUp must come before
 * Start, which reads both values once.
 */
#include "gameplay/effects/BloodBubble.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/render/SpriteFlock.h"

namespace Quellora {

void BloodBubble::SetUp(int id, engine::Vector2 direction) {
    virus_id = id;
    forceDirection = direction;
}

void BloodBubble::Start() {
    rb = GetComponent<engine::Rigidbody2D>();
    renderer = GetComponent<engine::SpriteRenderer>();
    if (rb) {
        const int k = engine::Random::Range(20, 30);
        // The direction's length scales the push too: (0, 2) with k = 25 gives (0, 50).
        push_ = forceDirection * static_cast<float>(k);
        pushed_ = true;
        rb->AddForce(push_, engine::ForceMode::Force);
    }
    if (renderer && !listBubbleSprite.empty()) {
        const int last = static_cast<int>(listBubbleSprite.size()) - 1;
        // An id outside the list takes the nearest end: with 5 sprites, id 7 shows index 4.
        renderer->sprite = listBubbleSprite[static_cast<size_t>(std::clamp(virus_id, 0, last))];
        // Painted from a flock already (its burst may have started first): the flock takes the picture.
        if (engine::SpriteFlock* flock = renderer->flock()) flock->Refresh(*renderer);
    }
}

}  // namespace Quellora
