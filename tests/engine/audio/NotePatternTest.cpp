/*
 * Feeds song text to ParseSong and checks both outcomes: a Song whose notes, order and length
 * match the text, or an error message that names the faulty line where there is one. The first
 * test reads one valid song in detail; the second runs a table of broken texts and compares each
 * message word for word. Many of the texts begin with a shared header, whose lines count in the
 * reported line numbers.
 */
#include "engine/audio/NotePattern.h"

#include <gtest/gtest.h>

using namespace engine::synth;

namespace {
const std::string kHeader =
    "tempo 150\nbeats 2\nsteps 2\n"
    "instrument lead wave=square pw=0.25 gate=0.5\n"
    "instrument kick wave=sine pitch=C2\n";
}  // namespace

TEST(NotePattern, ReadsNotesHoldsHitsAndOrder) {
    const SongParse r = ParseSong(kHeader +
                                  "# a comment line\n"
                                  "pattern a\n"
                                  "lead C4 - F#4 . | Bb3 - - -   # sharps and flats\n"
                                  "kick x . o . | x . . .\n"
                                  "pattern b\n"
                                  "lead C-1 . . . | . . . G9\n"
                                  "song a b\nsong a\n");
    ASSERT_TRUE(r.ok()) << r.error;
    const Song& s = r.song;
    EXPECT_FLOAT_EQ(s.tempo, 150);
    EXPECT_EQ(s.stepsPerBar(), 4);
    ASSERT_EQ(s.instruments.size(), 2u);
    EXPECT_EQ(s.instruments[0].sound.wave, Wave::Square);
    EXPECT_FLOAT_EQ(s.instruments[0].gate, 0.5f);
    // The order holds pattern indexes, and a second song line adds to the first: a b, then a.
    EXPECT_EQ(s.order, (std::vector<int>{0, 1, 0}));
    const auto& notes = s.patterns[0].notes;
    // The lead's three notes come before the kick's three, because notes follow the pattern's
    // lines rather than their time.
    ASSERT_EQ(notes.size(), 6u);
    EXPECT_EQ(notes[0].midi, 60);
    // C4 and one '-' make 2 steps; Bb3 and three of them make 4.
    EXPECT_EQ(notes[0].steps, 2);
    EXPECT_EQ(notes[1].midi, 66);
    EXPECT_EQ(notes[1].step, 2);
    EXPECT_EQ(notes[2].midi, 58);
    EXPECT_EQ(notes[2].steps, 4);
    EXPECT_EQ(notes[3].midi, 36);  // a hit plays the instrument's pitch
    EXPECT_EQ(notes[4].velocity, 0.5f);
    // C-1 and G9 are the two ends of the MIDI range, 0 and 127.
    EXPECT_EQ(s.patterns[1].notes[0].midi, 0);
    EXPECT_EQ(s.patterns[1].notes[1].midi, 127);
    // 24 steps of a fifth of a second: the loop is exactly 4.8 s, on a bar.
    EXPECT_EQ(s.totalSteps(), 24);
    // At tempo 150 a beat lasts 0.4 s and holds two steps; 4.8 * 44100 = 211680.
    EXPECT_EQ(s.lengthSamples(44100), 211680u);
}

TEST(NotePattern, ReportsTheFirstFaultWithItsLine) {
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"tempo fast\n", "line 1: tempo 'fast' must be 20 to 400"},
        {"tempo 1000\n", "line 1: tempo '1000' must be 20 to 400"},
        {"steps 0\n", "line 1: steps '0' must be 1 to 16"},
        {"swing 0.9\n", "line 1: swing '0.9' must be 0 to 0.5"},
        {"tempo 120 130\n", "line 1: tempo wants one value"},
        {"melody\n", "line 1: unknown word 'melody'"},
        {kHeader + "tempo 90\n", "line 6: tempo must come before instruments and patterns"},
        {"instrument a wave=organ\n", "line 1: unknown wave 'organ'"},
        {"instrument a colour=red\n", "line 1: unknown instrument setting 'colour'"},
        {"instrument a gain=loud\n", "line 1: gain 'loud' is not a number"},
        {"instrument a sustain=2\n", "line 1: sustain 2 is out of range"},
        {"instrument a vibrato=5\n", "line 1: vibrato wants rate,depth"},
        {"instrument a pitch=H2\n", "line 1: pitch 'H2' is not a note"},
        {"instrument a attack\n", "line 1: 'attack' is not key=value"},
        {"instrument song\n", "line 1: 'song' can't name an instrument"},
        {"instrument a\ninstrument a\n", "line 2: instrument 'a' is defined twice"},
        {kHeader + "pattern p\nbass C2 . . .\n", "line 7: unknown instrument 'bass'"},
        {kHeader + "pattern p\nlead C4 H4 . .\n", "line 7: 'H4' is not a note, '.', '-', 'x' or 'o'"},
        {kHeader + "pattern p\nlead - C4 . .\n", "line 7: '-' at step 1 holds no note"},
        {kHeader + "pattern p\nlead C4 . . - \n", "line 7: '-' at step 4 holds no note"},
        {kHeader + "pattern p\nlead C4 . . | .\n", "line 7: bar line after 3 steps; a bar has 4"},
        {kHeader + "pattern p\nlead C4 . . . .\n", "line 7: pattern 'p' line has 5 steps, not whole bars of 4"},
        {kHeader + "pattern p\nlead C4 . . .\nkick x . . . x . . .\n",
         "line 8: pattern 'p' line has 8 steps, the ones before 4"},
        {kHeader + "pattern p\nlead\n", "line 7: instrument 'lead' has no steps"},
        {kHeader + "pattern p\npattern q\n", "line 7: pattern 'p' has no lines"},
        {kHeader + "pattern p\nlead C4 . . .\npattern p\n", "line 8: pattern 'p' is defined twice"},
        {kHeader + "pattern p\nlead C4 . . .\nsong p q\n", "line 8: song names unknown pattern 'q'"},
        {kHeader + "pattern p\nlead C4 . . .\nsong\n", "line 8: song wants pattern names"},
        {kHeader + "pattern p\nlead C4 . . .\n", "no song line: nothing to play"},
    };
    for (const Case& c : cases) {
        const SongParse r = ParseSong(c.text);
        EXPECT_EQ(r.error, c.error) << c.text;
        // A failed parse hands back no play order, whatever it had read before the fault.
        EXPECT_TRUE(r.song.order.empty());
    }
}
