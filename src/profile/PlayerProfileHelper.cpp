/*
 * Keeps the player's lasting state in two places: a JSON save file for the stage and the rented
 * skins, and the engine's preferences for sound, music, the saved current stage and the selected
 * skin. Start fixes the path, loads the file and checks the selected skin's rental; methods that
 * need the record earlier load it through ensureData. Setters save at once, the record always as a
 * whole file. A load that has to leave an unread file in place blocks saving until a later load
 * clears the block.
 */
#include "profile/PlayerProfileHelper.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "data/GlobalConfigs.h"
#include "data/GlobalGameplayConfig.h"
#include "engine/core/Engine.h"
#include "engine/io/Files.h"
#include "services/AnalyticManager.h"

namespace Quellora {

using namespace std::chrono;

void PlayerProfileHelper::Awake() { engine::DontDestroyOnLoad(&gameObject()); }

void PlayerProfileHelper::Start() {
    savePath = engine::Files::Combine(engine::Application::persistentDataPath(), saveFileName);
    engine::Files::RemoveStaleTemporaries(savePath);
    LoadProfile();
    // A rental that ended while the app was closed falls back to the free skin.
    if (!isAvaiableToSwitchSkin(CurrentSelectedSkin())) setCurrentSelectedSkin(GlobalGameplayConfig::FreeSkinId);
}

void PlayerProfileHelper::FixedUpdate() {
    // sessionSeconds_ is the running total and TimeOpenApp its float copy. When the two differ,
    // TimeOpenApp was set from elsewhere, and counting goes on from that value. A float total
    // alone would drift: at 262144 seconds neighbouring floats are 1/32 apart, so a step of 0.02
    // would be added as 0.03125.
    if (static_cast<float>(sessionSeconds_) != TimeOpenApp) sessionSeconds_ = TimeOpenApp;
    sessionSeconds_ += engine::Time::fixedDeltaTime();
    TimeOpenApp = static_cast<float>(sessionSeconds_);
}

void PlayerProfileHelper::OnApplicationQuit() {
    // "session_lenght" is the key the analytics back-ends already receive; its spelling stays.
    AnalyticManager::Instance()->LogEvent(AnalyticManager::Event_Time_Play,
                                          {{"session_lenght", RoundHalfEvenText(TimeOpenApp)}});
}

bool PlayerProfileHelper::isEnableSound() const {
    // On until switched off: a missing key reads as 1.
    return engine::Engine::current().preferences().GetInt(GlobalConfigs::KEY_SETTING_SOUND, 1) == 1;
}

void PlayerProfileHelper::setIsEnableSound(bool value) {
    engine::Engine::current().preferences().SetInt(GlobalConfigs::KEY_SETTING_SOUND, value ? 1 : 0);
    engine::Engine::current().preferences().Save();
}

bool PlayerProfileHelper::isEnableMusic() const {
    return engine::Engine::current().preferences().GetInt(GlobalConfigs::KEY_SETTING_MUSIC, 1) == 1;
}

void PlayerProfileHelper::setIsEnableMusic(bool value) {
    engine::Engine::current().preferences().SetInt(GlobalConfigs::KEY_SETTING_MUSIC, value ? 1 : 0);
    engine::Engine::current().preferences().Save();
}

int PlayerProfileHelper::SavedCurrentPlayerStage() const {
    // Separate from stage_id in the save file: SetStageId does not change this value, nor does
    // this setter change stage_id.
    return engine::Engine::current().preferences().GetInt(GlobalConfigs::KEY_PLAYER_STAGE, 0);
}

void PlayerProfileHelper::setSavedCurrentPlayerStage(int value) {
    engine::Engine::current().preferences().SetInt(GlobalConfigs::KEY_PLAYER_STAGE, value);
    engine::Engine::current().preferences().Save();
}

int PlayerProfileHelper::CurrentSelectedSkin() const {
    return engine::Engine::current().preferences().GetInt(GlobalConfigs::KEY_CURRENT_SELECTED_SKIN, 1);
}

void PlayerProfileHelper::setCurrentSelectedSkin(int value) {
    engine::Engine::current().preferences().SetInt(GlobalConfigs::KEY_CURRENT_SELECTED_SKIN, value);
    engine::Engine::current().preferences().Save();
}

std::string PlayerProfileHelper::resolvedSavePath() {
    // Covers calls that come before Start has set the path.
    if (savePath.empty()) savePath = engine::Files::Combine(engine::Application::persistentDataPath(), saveFileName);
    return savePath;
}

void PlayerProfileHelper::ensureData() {
    if (!playerData) LoadProfile();
}

void PlayerProfileHelper::LoadProfile() {
    // Defaults go in first, so each early return below leaves a usable new profile. A missing or
    // empty file may be saved over. A failed read blocks saving, and text that does not parse
    // blocks it only when the file could not be kept aside.
    playerData = std::make_shared<PlayerSaveData>();
    saveBlocked_ = false;
    const std::string path = resolvedSavePath();
    const engine::Files::ReadResult read = engine::Files::Read(path);
    if (read.status == engine::Files::ReadResult::Status::Missing) return;
    if (read.status == engine::Files::ReadResult::Status::Failed) {
        // The progress is still in the file (the failure may pass, as with no file
        // handles left): writing the new profile over it would lose it.
        saveBlocked_ = true;
        engine::Log::Error("Cannot read the save file (" + read.why() +
                           "), starting a new profile that is not saved this session: " + path);
        return;
    }
    if (read.text.empty()) return;
    PlayerSaveData loaded;
    // A bad byte in a date must not cost the stage: it reads as a replacement character.
    if (!PlayerSaveData::FromJson(engine::Files::ReplaceInvalidUtf8(read.text), loaded)) {
        const auto aside = engine::Files::KeepAside(path);
        if (!aside) saveBlocked_ = true;
        engine::Log::Error("Save file is not readable, starting a new profile; " +
                           (aside ? "kept as " + *aside : "it could not be kept aside, so it is not saved over"));
        return;
    }
    *playerData = std::move(loaded);
}

void PlayerProfileHelper::SaveProfile() {
    // Has to come before the test of saveBlocked_, because the load it may run is what sets that
    // flag.
    ensureData();
    if (saveBlocked_) return;  // said once, when the load failed
    if (!engine::Files::WriteAllText(resolvedSavePath(), playerData->ToJson()))
        engine::Log::Error("Cannot save the player profile: " + savePath);
}

int PlayerProfileHelper::GetStageId() {
    ensureData();
    return playerData->stage_id;
}

void PlayerProfileHelper::SetStageId(int id) {
    // Loading before the change keeps the stored skins in the record that is then written.
    ensureData();
    playerData->stage_id = id;
    SaveProfile();
}

bool PlayerProfileHelper::isAvaiableToSwitchSkin(int skinId) {
    // The free skin needs no entry in the list and no date.
    if (skinId == GlobalGameplayConfig::FreeSkinId) return true;
    ensureData();
    // The stored dates are local wall time without a zone, so they are compared with the local
    // clock and not with UTC.
    const LocalTimePoint now = clock();
    for (const OwnSkinData& s : playerData->listOwnSkinId) {
        // The search goes on past an ended entry, so a second entry with the same id can still
        // allow the skin.
        if (s.skin_id != skinId) continue;
        // A date that does not read back counts as an ended rental.
        const auto end = ParseDate(s.availableToDate);
        if (end && *end >= now) return true;
    }
    return false;
}

void PlayerProfileHelper::UnlockSkin(int skinId) {
    ensureData();
    // A rental runs from now, and renewing replaces the old end instead of adding to it. With a
    // length of 3600 seconds, unlocking at 10:00:00 gives 11:00:00, and unlocking again at
    // 10:30:00 gives 11:30:00.
    const auto length = duration_cast<system_clock::duration>(
        duration<double>(static_cast<double>(GlobalGameplayConfig::UnlockSkinSecond)));
    const std::string endText = FormatDate(clock() + length);
    bool found = false;
    // No break after a match: entries that share the id all get the new end.
    for (OwnSkinData& s : playerData->listOwnSkinId) {
        if (s.skin_id == skinId) {
            s.availableToDate = endText;
            found = true;
        }
    }
    if (!found) playerData->listOwnSkinId.emplace_back(skinId, endText);
    // The selection goes to the preferences and the rental to the save file, so these are two
    // separate writes. If the file is not written, the check in Start finds no running rental at
    // the next launch and selects the free skin.
    setCurrentSelectedSkin(skinId);
    SaveProfile();
}

// Stores the choice without looking at the rental; isAvaiableToSwitchSkin is the test for that.
void PlayerProfileHelper::UseSkin(int skinId) { setCurrentSelectedSkin(skinId); }

LocalTimePoint PlayerProfileHelper::LocalNow() {
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    // The offset from UTC includes daylight time. At an offset of 7200 seconds, 10:00 UTC becomes
    // 12:00 here.
    return LocalTimePoint{now.time_since_epoch() + seconds(tm.tm_gmtoff)};
}

std::string PlayerProfileHelper::FormatDate(LocalTimePoint t) {
    // Floor, not a cast toward zero, keeps times before 1970 right: half a second before 1970
    // becomes 12/31/1969 23:59:59, where a cast would give 01/01/1970 00:00:00.
    const auto secs = floor<seconds>(t);
    const auto day = floor<days>(secs);
    const year_month_day ymd{day};
    const hh_mm_ss hms{secs - day};
    char buf[40];
    std::snprintf(buf, sizeof buf, "%02u/%02u/%04d %02d:%02d:%02d", static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()), static_cast<int>(ymd.year()), static_cast<int>(hms.hours().count()),
                  static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count()));
    return buf;
}

std::optional<LocalTimePoint> PlayerProfileHelper::ParseDate(const std::string& text) {
    // MM/dd/yyyy HH:mm:ss
    static constexpr char shape[] = "dd/dd/dddd dd:dd:dd";
    // sizeof counts the closing zero, so the text must have exactly 19 characters. This check and
    // the shape loop must precede num, which reads fixed positions and takes each character for a
    // digit.
    if (text.size() != sizeof shape - 1) return std::nullopt;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (shape[i] == 'd' ? !digit : text[i] != shape[i]) return std::nullopt;
    }
    auto num = [&](size_t pos, size_t len) {
        int v = 0;
        for (size_t i = pos; i < pos + len; ++i) v = v * 10 + (text[i] - '0');
        return v;
    };
    const year_month_day ymd{year(num(6, 4)), month(static_cast<unsigned>(num(0, 2))),
                             day(static_cast<unsigned>(num(3, 2)))};
    const int h = num(11, 2), m = num(14, 2), s = num(17, 2);
    // ok() turns down days the calendar lacks, such as 02/30/2024.
    if (!ymd.ok() || h > 23 || m > 59 || s > 59) return std::nullopt;
    // Whole seconds hold any four-digit year; the clock's own unit does not (about 1678 to 2262).
    const seconds since = local_days{ymd}.time_since_epoch() + hours(h) + minutes(m) + seconds(s);
    // Compared in seconds, before the cast to the clock's finer unit could overflow.
    if (since > duration_cast<seconds>(LocalTimePoint::duration::max()) ||
        since < duration_cast<seconds>(LocalTimePoint::duration::min()))
        return std::nullopt;
    return LocalTimePoint{duration_cast<LocalTimePoint::duration>(since)};
}

std::string PlayerProfileHelper::RoundHalfEvenText(float seconds) {
    const double x = seconds;
    double r = std::floor(x);
    const double frac = x - r;
    // A float converts to double exactly, so the comparison with 0.5 is exact. 2.5 has the even
    // floor 2 and stays 2, while 3.5 has the odd floor 3 and becomes 4.
    if (frac > 0.5 || (frac == 0.5 && std::fmod(r, 2.0) != 0)) r += 1;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f", r + 0.0);  // + 0.0 turns -0 into 0
    return buf;
}

}  // namespace Quellora
