/*
 * Reads and writes three on/off switches straight in the engine's preferences, with no copy held
 * here. Each setter saves the value first and then raises one shared version number, so code that
 * compares Version with the number it last saw knows when to read the options again.
 */
#include "profile/AccessibilityOptions.h"

#include "data/GlobalConfigs.h"
#include "engine/core/Engine.h"

namespace Quellora {

namespace {
// A missing key reads as 0, so an option is off until it is set.
bool get(const std::string& key) { return engine::Engine::current().preferences().GetInt(key, 0) == 1; }
void set(const std::string& key, bool on) {
    auto& prefs = engine::Engine::current().preferences();
    prefs.SetInt(key, on ? 1 : 0);
    prefs.Save();
}
}  // namespace

bool AccessibilityOptions::LargeText() { return get(GlobalConfigs::KEY_SETTING_LARGE_TEXT); }
void AccessibilityOptions::SetLargeText(bool on) {
    set(GlobalConfigs::KEY_SETTING_LARGE_TEXT, on);
    ++version_;
}
bool AccessibilityOptions::ReducedMotion() { return get(GlobalConfigs::KEY_SETTING_REDUCED_MOTION); }
void AccessibilityOptions::SetReducedMotion(bool on) {
    set(GlobalConfigs::KEY_SETTING_REDUCED_MOTION, on);
    ++version_;
}
bool AccessibilityOptions::KindMarks() { return get(GlobalConfigs::KEY_SETTING_KIND_MARKS); }
void AccessibilityOptions::SetKindMarks(bool on) {
    set(GlobalConfigs::KEY_SETTING_KIND_MARKS, on);
    ++version_;
}

}  // namespace Quellora
