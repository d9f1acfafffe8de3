#pragma once
// Plays a virus kind's cut sound for the virus table, which sits below the
// sound switch and the audio player; content/ connects the one that does.
namespace Quellora {

class CutSoundPlayer {
public:
    static void Connect(CutSoundPlayer* player);
    // Null while nothing is connected.
    static CutSoundPlayer* Connected();

    // Plays the cut sound of that kind of virus, if sound is on.
    virtual void PlayCutVirusSound(int virus_id) = 0;

protected:
    ~CutSoundPlayer() = default;
};

}  // namespace Quellora
