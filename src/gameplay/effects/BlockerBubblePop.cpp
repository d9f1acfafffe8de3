/*
 * Pops a virus's shield: the clip plays while the collider goes off in the same call.
 */
#include "gameplay/effects/BlockerBubblePop.h"

namespace Quellora {

void BlockerBubblePop::Awake() {
    anim = GetComponent<engine::ClipAnimation>();
    collider = GetComponent<engine::CircleCollider2D>();
}

void BlockerBubblePop::SubmitCut() {
    // Covers a cut that arrives before Awake has filled the references.
    if (!anim) anim = GetComponent<engine::ClipAnimation>();
    if (!collider) collider = GetComponent<engine::CircleCollider2D>();
    if (anim) anim->Play();
    if (collider) collider->setEnabled(false);
}

}  // namespace Quellora
