/*
 * Stands in for a sound device by keeping a list of voices with start and end times. Nothing is
 * rendered or heard: whether a voice plays is answered by comparing the caller's clock with its
 * end time.
 */
#include "engine/audio/NullAudioBackend.h"

#include <algorithm>
#include <utility>

namespace engine {

VoiceId NullAudioBackend::Start(const AudioClipRef& clip, bool loop, float volume, double startTime) {
    // No voice is booked without a clip, and 0 tells the caller so.
    if (!clip) return 0;
    Voice v;
    v.id = next_++;
    v.clip = clip;
    v.loop = loop;
    v.volume = volume;
    v.startTime = startTime;
    // Due at 2.0 with a length of 1.5, the voice plays until just before 3.5. A negative length
    // counts as 0.
    if (!loop) v.endTime = startTime + static_cast<double>(std::max(clip->length, 0.0f));
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

void NullAudioBackend::Stop(VoiceId voice) {
    // The voice is marked and stays in the list; an unknown id is ignored.
    if (auto* v = findMutable(voice)) v->stopped = true;
}

void NullAudioBackend::SetVolume(VoiceId voice, float volume) {
    if (auto* v = findMutable(voice)) v->volume = volume;
}

bool NullAudioBackend::IsPlaying(VoiceId voice, double now) const {
    const Voice* v = find(voice);
    return v && !v->stopped && now < v->endTime;
}

void NullAudioBackend::Update(double now) {
    if (voices_.size() <= kHistory) return;
    std::erase_if(voices_, [&](const Voice& v) { return !IsPlaying(v.id, now); });
}

const NullAudioBackend::Voice* NullAudioBackend::find(VoiceId voice) const {
    // Ids are handed out in order, so the list is sorted by id.
    auto it =
        std::lower_bound(voices_.begin(), voices_.end(), voice, [](const Voice& v, VoiceId id) { return v.id < id; });
    // lower_bound gives the first id not below the wanted one, so a missing id must still be ruled
    // out.
    return it != voices_.end() && it->id == voice ? &*it : nullptr;
}

NullAudioBackend::Voice* NullAudioBackend::findMutable(VoiceId voice) {
    return const_cast<Voice*>(std::as_const(*this).find(voice));
}

}  // namespace engine
