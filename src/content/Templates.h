#pragma once
// Object templates of the gameplay scene: one per virus kind, the cut effects,
// the blade's trail and its echoes.
#include "engine/core/Template.h"

namespace Quellora::content {

inline constexpr int kFirstVirusKind = 1;
inline constexpr int kLastVirusKind = 11;
// The kind that wears a shield bubble which absorbs the first cut.
inline constexpr int kShieldedVirusKind = 8;

// Body radius of a kind in world units.
float VirusRadius(int kind);
// Number of pieces a kind falls apart into (2 or 3).
int VirusPieceCount(int kind);

// The template of a kind 1..11; any other id gives the fallback template.
engine::TemplateRef VirusTemplate(int kind);
// Used by the stage for an id that has no template of its own.
engine::TemplateRef DefaultVirusTemplate();
engine::TemplateRef BloodTemplate();
engine::TemplateRef BloodBubbleTemplate();
engine::TemplateRef BladeTrailTemplate();
engine::TemplateRef EchoTemplate();

}  // namespace Quellora::content
