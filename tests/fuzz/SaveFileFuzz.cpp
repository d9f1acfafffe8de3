// A save file found at start-up: loaded, its rentals judged, saved again and read back.
#include "FuzzSupport.h"
#include "engine/io/Files.h"
#include "profile/PlayerProfileHelper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& eng = fuzz_support::QuietEngine();
    auto* profile = Quellora::PlayerProfileHelper::Instance();
    profile->savePath = engine::Files::Combine(eng.options().persistentDataPath, "player_profile.sav");
    fuzz_support::WriteFile("data/player_profile.sav", fuzz_support::Text(data, size));
    profile->LoadProfile();
    for (const auto& skin : profile->playerData->listOwnSkinId) {
        (void)profile->isAvaiableToSwitchSkin(skin.skin_id);
        if (const auto end = Quellora::PlayerProfileHelper::ParseDate(skin.availableToDate))
            (void)Quellora::PlayerProfileHelper::FormatDate(*end);
    }
    const int stage = profile->GetStageId();
    profile->SaveProfile();
    profile->LoadProfile();
    if (profile->GetStageId() != stage) std::abort();  // a save must read back as written
    return 0;
}
