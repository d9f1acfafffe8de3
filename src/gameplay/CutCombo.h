#pragma once
// Cuts close together in one stroke of the blade make a combo: a cut that comes in the
// same stroke (finger down to finger up) as the one before it, and at most kGapSeconds
// after it, adds to the run; any other starts a new one. The second cut of a run is a
// combo, the fourth a super combo. Only the feedback changes: a cut scores what it scores.
namespace Quellora {

class CutCombo {
public:
    static constexpr int kCombo = 2;
    static constexpr int kSuperCombo = 4;
    static constexpr double kGapSeconds = 0.6;

    // A cut in `stroke` (-1: none known, which never joins a run) at game time `time`;
    // returns the cuts of the run it belongs to.
    int Add(int stroke, double time) {
        const bool joins = stroke >= 0 && stroke == stroke_ && time - last_ <= kGapSeconds;
        count_ = joins ? count_ + 1 : 1;
        stroke_ = stroke;
        last_ = time;
        return count_;
    }
    void Reset() { *this = CutCombo{}; }
    int count() const { return count_; }

private:
    int count_ = 0;
    int stroke_ = -1;
    double last_ = 0;
};

}  // namespace Quellora
