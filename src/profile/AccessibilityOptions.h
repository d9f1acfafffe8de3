#pragma once
// The player's reading and seeing aids, kept in the preferences like the sound
// switches: larger text, reduced motion (nothing bobs, pulses or swells) and
// marks that tell the virus kinds apart without their colours.
#include <cstdint>

namespace Quellora {

class AccessibilityOptions {
public:
    static bool LargeText();
    static void SetLargeText(bool on);
    static bool ReducedMotion();
    static void SetReducedMotion(bool on);
    static bool KindMarks();
    static void SetKindMarks(bool on);
    // Changes with every option set in this run, so what follows the options can tell.
    static uint64_t Version() { return version_; }
    // How much larger text is drawn with the option on.
    static constexpr float kLargeTextScale = 1.25f;

private:
    static inline uint64_t version_ = 0;
};

}  // namespace Quellora
