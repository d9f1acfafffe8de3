/*
 * Maps a virus id to a settings entry through a fixed table and hands that entry to the audio
 * handler as a one-shot effect. The sound switch is checked first, since the handler does not look
 * at it.
 */
#include "audio/CutSounds.h"

#include "audio/AudioHandler.h"
#include "profile/PlayerProfileHelper.h"

namespace Quellora {

namespace {
struct CutSoundRow {
    int virus_id;
    AudioContent AudioSettings::*entry;
};

// Ids 10 and 11 share slice_4; an id without a row, such as 12, is silent.
constexpr CutSoundRow kCutSounds[] = {
    {1, &AudioSettings::slice_virus1}, {2, &AudioSettings::slice_virus2}, {3, &AudioSettings::slice_virus3},
    {4, &AudioSettings::slice_virus4}, {5, &AudioSettings::slice_virus5}, {6, &AudioSettings::slice_virus6},
    {7, &AudioSettings::slice_1},      {8, &AudioSettings::slice_2},      {9, &AudioSettings::slice_3},
    {10, &AudioSettings::slice_4},     {11, &AudioSettings::slice_4},
};
}  // namespace

// The result points into `settings` and must not outlive it.
const AudioContent* CutSounds::EntryFor(const AudioSettings& settings, int virus_id) {
    for (const CutSoundRow& row : kCutSounds)
        if (row.virus_id == virus_id) return &(settings.*row.entry);
    return nullptr;
}

void CutSounds::PlayCutVirusSound(int virus_id) {
    if (!PlayerProfileHelper::Instance()->isEnableSound()) return;
    AudioHandler* audio = AudioHandler::Instance();
    if (!audio->audioSettings) return;
    if (const AudioContent* entry = EntryFor(*audio->audioSettings, virus_id)) audio->PlayEffect(*entry);
}

}  // namespace Quellora
