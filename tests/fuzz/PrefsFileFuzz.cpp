// A preference file found at start-up: read, changed, saved and read again.
#include "FuzzSupport.h"
#include "engine/io/PreferenceStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& eng = fuzz_support::QuietEngine();
    fuzz_support::WriteFile("data/prefs.json", fuzz_support::Text(data, size));
    engine::PreferenceStore store(eng.options().persistentDataPath);
    (void)store.GetInt("pref_key_setting_sound", 1);
    (void)store.GetString("pref_key_selected_skin", "");
    store.SetInt("pref_key_player_stage", 3);
    if (!store.Save()) return 0;
    engine::PreferenceStore again(eng.options().persistentDataPath);
    if (again.GetInt("pref_key_player_stage", -1) != 3) std::abort();  // the setter's value must survive
    return 0;
}
