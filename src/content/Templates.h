#pragma once
// Object templates of the gameplay scene: one per virus kind, the cut effects
// and the points they score, the blade's trail and its echoes.
#include "engine/core/Template.h"

namespace Quellora::content {

inline constexpr int kFirstVirusKind = 1;
inline constexpr int kLastVirusKind = 11;
// The kind that wears a shield bubble which absorbs the first cut.
inline constexpr int kShieldedVirusKind = 8;

// What is hit is what is drawn: these follow the art's drawings (its manifest
// lists the same values, and the content tests hold them against the pictures).
//
// Hit radius of a kind in world units: its drawn body plus the inner half of its spikes.
float VirusRadius(int kind);
// The shield bubble's drawn rim.
inline constexpr float kShieldRadius = 0.52f;
// The blade's trail as drawn at the finger, and the blade's reach: half the
// part of the trail that is over half opaque (86 % of the strip).
inline constexpr float kTrailWidth = 0.3f;
inline constexpr float kBladeRadius = 0.13f;
// The character's box, from its feet (the object's origin) to the top of its
// head, body and head wide; the swinging arms are left out.
inline constexpr float kCharacterBoxWidth = 0.64f, kCharacterBoxHeight = 1.76f;
// A blood bubble: light, buoyant and slowed by drag, so the burst flies out and up and stays in view.
inline constexpr float kBubbleMass = 0.25f;
inline constexpr float kBubbleGravityScale = -0.25f;
inline constexpr float kBubbleDamping = 3.0f;
// The "+N" over a cut: the height of its line in world units.
inline constexpr float kScorePopHeight = 0.38f;
// Number of pieces a kind falls apart into (2 or 3).
int VirusPieceCount(int kind);

// The template of a kind 1..11; any other id gives the fallback template.
engine::TemplateRef VirusTemplate(int kind);
// Used by the stage for an id that has no template of its own.
engine::TemplateRef DefaultVirusTemplate();
// The splash of a kind in its colour; 0 (and any unknown kind) the neutral one.
engine::TemplateRef BloodTemplate(int kind = 0);
engine::TemplateRef BloodBubbleTemplate();
engine::TemplateRef ScorePopTemplate();
engine::TemplateRef BladeTrailTemplate();
engine::TemplateRef EchoTemplate();

}  // namespace Quellora::content
