/*
 * Turns the text of a tune into a Song and mixes that Song into one looping clip. The parser
 * splits each line into words, picks a handler by the first word, and stops at the first error.
 * Definitions come before their use: header settings before the patterns whose bars they measure,
 * instruments before the lines that play them, patterns before the song line. The renderer walks
 * the play order, turns steps into seconds and hands each note to AddNote. It keeps its place in
 * members, so the mixing can pause between notes and resume.
 */
#include "engine/audio/NotePattern.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <map>
#include <sstream>

#include "engine/core/FloatChars.h"

namespace engine::synth {

namespace {

// A word that starts with '#' begins a comment; inside a word it is a sharp ("F#4").
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;) {
        // "lead F#4 # hook" gives "lead" and "F#4": the sharp is inside its word, while the lone
        // '#' ends the line.
        if (w[0] == '#') break;
        out.push_back(w);
    }
    return out;
}

// The whole text must be one finite number: "12x" fails because p stops short of end. NaN has to
// be refused here, since the callers' range tests use < and >, which are both false for it.
bool number(const std::string& text, float& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = FloatFromChars(text.data(), end, out);
    return ec == std::errc() && p == end && std::isfinite(out);
}

bool integer(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}

// "C4" is MIDI 60; "F#3", "Bb5", "C-1" and the like.
bool noteNumber(const std::string& text, float& midi) {
    // Semitones above C, indexed from 'A'. An octave starts at C, so A and B, though first in the
    // table, are the highest in it.
    static const int kOffsets[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    // The length test comes first because text[1] is read below. Only capitals name a note, so a
    // small 'b' after the letter can only be a flat.
    if (text.size() < 2 || text[0] < 'A' || text[0] > 'G') return false;
    int semis = kOffsets[text[0] - 'A'];
    size_t i = 1;
    if (text[i] == '#') {
        ++semis;
        ++i;
    } else if (text[i] == 'b') {
        --semis;
        ++i;
    }
    int octave = 0;
    // "F#" ends where its octave should begin and fails; "C4x" fails because integer() wants the
    // whole rest of the text.
    if (i >= text.size() || !integer(text.substr(i), octave) || octave < -1 || octave > 9) return false;
    // F#3 is (3 + 1) * 12 + 5 + 1 = 54. The octave goes with the letter, not the sound: Cb4 is 60
    // - 1 = 59, the same pitch as B3.
    midi = static_cast<float>((octave + 1) * 12 + semis);
    return true;
}

bool waveNamed(const std::string& name, Wave& wave) {
    static const std::map<std::string, Wave> kWaves = {{"sine", Wave::Sine},
                                                       {"triangle", Wave::Triangle},
                                                       {"square", Wave::Square},
                                                       {"saw", Wave::Saw},
                                                       {"noise", Wave::Noise}};
    auto it = kWaves.find(name);
    // On an unknown name the caller's wave keeps its old value.
    if (it == kWaves.end()) return false;
    wave = it->second;
    return true;
}

// One "key=value" of an instrument line; an error text, or empty.
std::string setProperty(SongInstrument& inst, const std::string& key, const std::string& value) {
    Instrument& s = inst.sound;
    if (key == "wave") return waveNamed(value, s.wave) ? "" : "unknown wave '" + value + "'";
    if (key == "pitch") {
        float midi = 0;
        if (!noteNumber(value, midi)) return "pitch '" + value + "' is not a note";
        s.pitch = static_cast<int>(midi);
        return "";
    }
    if (key == "vibrato") {
        const auto comma = value.find(',');
        if (comma == std::string::npos || !number(value.substr(0, comma), s.vibratoRate) ||
            !number(value.substr(comma + 1), s.vibratoDepth))
            return "vibrato wants rate,depth";
        return "";
    }
    // Plain numeric settings share one path: each row ties a key to the float it sets and to its
    // inclusive limits. Most rows point into the sound, but "gate" belongs to the SongInstrument
    // around it. A new numeric setting needs only a row here.
    struct Field {
        const char* key;
        float* field;
        float lo, hi;
    };
    const Field fields[] = {
        {"pw", &s.pulseWidth, 0.05f, 0.95f},
        {"detune", &s.detune, -100, 100},
        {"sub", &s.subOctave, 0, 1},
        {"noise", &s.noise, 0, 1},
        {"attack", &s.env.attack, 0, 10},
        {"decay", &s.env.decay, 0, 10},
        {"sustain", &s.env.sustain, 0, 1},
        {"release", &s.env.release, 0, 10},
        {"cutoff", &s.cutoff, 0, 20000},
        {"cutoffenv", &s.cutoffEnv, 0, 20000},
        {"filterdecay", &s.filterDecay, 0, 10},
        {"resonance", &s.resonance, 0, 0.95f},
        {"highpass", &s.highpass, 0, 20000},
        {"sweep", &s.sweep, -48, 48},
        {"sweeptime", &s.sweepTime, 0.001f, 10},
        {"vibratodelay", &s.vibratoDelay, 0, 10},
        {"gain", &s.gain, 0, 4},
        {"gate", &inst.gate, 0.05f, 1},
    };
    for (const Field& f : fields) {
        if (key != f.key) continue;
        float v = 0;
        if (!number(value, v)) return key + " '" + value + "' is not a number";
        // Checked before the field is written, so a refused value leaves the default in place.
        // With "gate=1" the value equals hi and passes; "gate=1.2" does not.
        if (v < f.lo || v > f.hi) return key + " " + value + " is out of range";
        *f.field = v;
        return "";
    }
    return "unknown instrument setting '" + key + "'";
}

// Good for one text: run() moves the result out, and the line count and open pattern are not
// reset. Handlers return false after err(), and run() turns that into the failed result.
class Parser {
public:
    SongParse run(const std::string& text) {
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            ++lineNo_;
            const auto w = words(line);
            if (w.empty()) continue;
            if (!statement(w)) return fail();
        }
        // The last pattern has no statement after it to close it, so the end of the text must
        // check that it got at least one line.
        if (!closePattern()) return fail();
        if (result_.song.order.empty()) {
            // This fault belongs to no single line; 0 makes fail() leave out the "line N: "
            // prefix.
            lineNo_ = 0;
            error_ = "no song line: nothing to play";
            return fail();
        }
        return std::move(result_);
    }

private:
    // Builds a fresh result, so a caller never receives a half-read song along with an error.
    SongParse fail() {
        SongParse r;
        r.error = (lineNo_ > 0 ? "line " + std::to_string(lineNo_) + ": " : std::string()) + error_;
        return r;
    }
    // Returns false so that a handler can report and leave in one statement: return err(...).
    bool err(std::string message) {
        error_ = std::move(message);
        return false;
    }
    Song& song() { return result_.song; }

    // Keywords are tried before instrument names, and any other first word is taken as an
    // instrument's line while a pattern is open. A pattern stays open until the next "pattern",
    // "song" or the end of the text.
    bool statement(const std::vector<std::string>& w) {
        const std::string& key = w[0];
        if (key == "tempo" || key == "beats" || key == "steps" || key == "swing") return header(w);
        if (key == "instrument") return instrument(w);
        if (key == "pattern") {
            if (!closePattern()) return false;
            if (w.size() != 2) return err("pattern wants one name");
            if (patternIndex(w[1]) >= 0) return err("pattern '" + w[1] + "' is defined twice");
            // Starts with 0 steps, which means "no line read yet" to both patternLine() and
            // closePattern().
            song().patterns.push_back({w[1], 0, {}});
            open_ = true;
            return true;
        }
        if (key == "song") {
            if (!closePattern()) return false;
            if (w.size() < 2) return err("song wants pattern names");
            for (size_t i = 1; i < w.size(); ++i) {
                const int p = patternIndex(w[i]);
                if (p < 0) return err("song names unknown pattern '" + w[i] + "'");
                // Indices are appended, so a pattern may be named many times and a second song
                // line continues the order of the first.
                song().order.push_back(p);
            }
            return true;
        }
        if (open_) return patternLine(w);
        return err("unknown word '" + key + "'");
    }

    bool header(const std::vector<std::string>& w) {
        // Bars are measured with beats and steps while a pattern is read. Changing them later
        // would leave earlier patterns checked against another bar length.
        if (!song().instruments.empty() || !song().patterns.empty())
            return err(w[0] + " must come before instruments and patterns");
        if (w.size() != 2) return err(w[0] + " wants one value");
        if (w[0] == "tempo") {
            float v = 0;
            if (!number(w[1], v) || v < 20 || v > 400) return err("tempo '" + w[1] + "' must be 20 to 400");
            song().tempo = v;
        } else if (w[0] == "swing") {
            float v = 0;
            if (!number(w[1], v) || v < 0 || v > 0.5f) return err("swing '" + w[1] + "' must be 0 to 0.5");
            song().swing = v;
        } else {
            int v = 0;
            if (!integer(w[1], v) || v < 1 || v > 16) return err(w[0] + " '" + w[1] + "' must be 1 to 16");
            (w[0] == "beats" ? song().beatsPerBar : song().stepsPerBeat) = v;
        }
        return true;
    }

    bool instrument(const std::vector<std::string>& w) {
        if (w.size() < 2) return err("instrument wants a name");
        // statement() would take such a word as a keyword at the start of a pattern line, so an
        // instrument with that name could never be played.
        static const char* kReserved[] = {"tempo", "beats", "steps", "swing", "instrument", "pattern", "song"};
        for (const char* r : kReserved)
            if (w[1] == r) return err("'" + w[1] + "' can't name an instrument");
        if (instrumentIndex(w[1]) >= 0) return err("instrument '" + w[1] + "' is defined twice");
        SongInstrument inst;
        inst.name = w[1];
        for (size_t i = 2; i < w.size(); ++i) {
            // Splits at the first '='; an '=' further on stays in the value.
            const auto eq = w[i].find('=');
            if (eq == std::string::npos) return err("'" + w[i] + "' is not key=value");
            const std::string problem = setProperty(inst, w[i].substr(0, eq), w[i].substr(eq + 1));
            if (!problem.empty()) return err(problem);
        }
        song().instruments.push_back(inst);
        return true;
    }

    // Reads one instrument's row of a pattern. Each word but "|" takes one step; rows of the same
    // pattern lie on top of each other, all starting at step 0.
    bool patternLine(const std::vector<std::string>& w) {
        const int inst = instrumentIndex(w[0]);
        if (inst < 0) return err("unknown instrument '" + w[0] + "'");
        Pattern& p = song().patterns.back();
        const int bar = song().stepsPerBar();
        int step = 0;
        // By index: the notes' list grows while the line is read.
        int last = -1;
        for (size_t i = 1; i < w.size(); ++i) {
            const std::string& t = w[i];
            if (t == "|") {
                // Bar lines take no time and are optional, but one that is written must fall on a
                // bar's edge. With 4 beats of 4 steps it may stand after 16 or 32 steps, not after
                // 15.
                if (step % bar != 0)
                    return err("bar line after " + std::to_string(step) + " steps; a bar has " + std::to_string(bar));
                continue;
            }
            if (t == ".") {
                // A rest ends the note, so a '-' after it has nothing to hold.
                last = -1;
            } else if (t == "-") {
                if (last < 0) return err("'-' at step " + std::to_string(step + 1) + " holds no note");
                // Lengthens the note already stored: "C4 - - ." gives one note of 3 steps. A "|"
                // leaves last alone, so a note can be held across a bar line.
                ++p.notes[static_cast<size_t>(last)].steps;
            } else {
                PatternNote n;
                n.instrument = inst;
                n.step = step;
                if (t == "x" || t == "o") {
                    // 'x' and 'o' play the instrument's own pitch, loud and at half velocity. A
                    // written note such as "C4" keeps the default velocity of 1.
                    n.midi = static_cast<float>(song().instruments[static_cast<size_t>(inst)].sound.pitch);
                    n.velocity = t == "x" ? 1.0f : 0.5f;
                } else if (!noteNumber(t, n.midi)) {
                    return err("'" + t + "' is not a note, '.', '-', 'x' or 'o'");
                }
                p.notes.push_back(n);
                last = static_cast<int>(p.notes.size()) - 1;
            }
            ++step;
        }
        if (step == 0) return err("instrument '" + w[0] + "' has no steps");
        if (step % bar != 0)
            return err("pattern '" + p.name + "' line has " + std::to_string(step) + " steps, not whole bars of " +
                       std::to_string(bar));
        // The first row sets the pattern's length and the others must match it; rests fill up a
        // shorter part.
        if (p.steps != 0 && p.steps != step)
            return err("pattern '" + p.name + "' line has " + std::to_string(step) + " steps, the ones before " +
                       std::to_string(p.steps));
        p.steps = step;
        return true;
    }

    // Does nothing when no pattern is open, so callers need not check. A pattern without rows
    // would have no length in the play order.
    bool closePattern() {
        if (open_ && song().patterns.back().steps == 0)
            return err("pattern '" + song().patterns.back().name + "' has no lines");
        open_ = false;
        return true;
    }

    int instrumentIndex(const std::string& name) const {
        for (size_t i = 0; i < result_.song.instruments.size(); ++i)
            if (result_.song.instruments[i].name == name) return static_cast<int>(i);
        return -1;
    }
    int patternIndex(const std::string& name) const {
        for (size_t i = 0; i < result_.song.patterns.size(); ++i)
            if (result_.song.patterns[i].name == name) return static_cast<int>(i);
        return -1;
    }

    SongParse result_;
    std::string error_;
    int lineNo_ = 0;
    bool open_ = false;
};

}  // namespace

int Song::totalSteps() const {
    int n = 0;
    for (int p : order) n += patterns[static_cast<size_t>(p)].steps;
    return n;
}

size_t Song::lengthSamples(int sampleRate) const {
    // Rounded once for the whole tune, so step rounding does not add up. At tempo 120 with 4 steps
    // a beat a step is 0.125 s; 16 steps last 2 s, or 88200 samples at 44100.
    return static_cast<size_t>(std::llround(totalSteps() * stepSeconds() * sampleRate));
}

SongParse ParseSong(const std::string& text) { return Parser().run(text); }

SongRender::SongRender(Song song, int sampleRate) : song_(std::move(song)), sampleRate_(sampleRate) {}

bool SongRender::Step(size_t notes) {
    // The samples are made by the first step, not before: a render asked for and dropped unrun
    // (nothing to hear it headless) costs no memory.
    if (!begun_) {
        begun_ = true;
        out_.assign(song_.lengthSamples(sampleRate_), 0.0f);
    }
    // Covers a tune of no length and a render whose samples were already taken: begun_ stays set,
    // so the buffer is not made again.
    if (out_.empty()) return true;
    const double stepSec = song_.stepSeconds();
    // order_ and note_ are members, so a later call goes on at the note where this one stopped.
    // note_ is reset only when the walk moves to the next pattern.
    for (; order_ < song_.order.size(); ++order_, note_ = 0) {
        const Pattern& pattern = song_.patterns[static_cast<size_t>(song_.order[order_])];
        for (; note_ < pattern.notes.size(); ++note_) {
            // Tested before mixing, so false means a note is still waiting. With 3 notes, Step(2)
            // mixes two and returns false; the next Step(2) mixes the last and returns true.
            if (notes-- == 0) return false;
            const PatternNote& pn = pattern.notes[note_];
            const SongInstrument& inst = song_.instruments[static_cast<size_t>(pn.instrument)];
            // Counted from the tune's start, so the swing below falls on every second step of the
            // tune.
            const int at = patternStart_ + pn.step;
            Note n;
            // On whole samples, so every bar starts on the same sample each time round.
            const double swing = (at % 2 == 1) ? song_.swing * stepSec : 0.0;
            n.start = std::round((at * stepSec + swing) * sampleRate_) / sampleRate_;
            // The gate shortens the hold, not the step: 2 steps of 0.125 s at gate 0.85 are held
            // for 0.2125 s, and the release follows.
            n.held = pn.steps * stepSec * inst.gate;
            n.frequency = MidiToHz(pn.midi);
            n.velocity = pn.velocity;
            // Wrapping carries a late note's tail to the start of the loop. Seeds follow the play
            // order, so the result is the same however the notes are split over calls.
            AddNote(inst.sound, n, sampleRate_, out_, true, seed_++);
        }
        patternStart_ += pattern.steps;
    }
    return true;
}

std::vector<float> RenderSong(const Song& song, int sampleRate, const std::atomic<bool>* cancel) {
    SongRender render(song, sampleRate);
    // The flag is looked at after each unfinished step, so at least one note's work is done before
    // a cancel takes effect. What comes back then has the full length, with the remaining notes
    // absent.
    while (!render.Step(1))
        if (cancel && cancel->load(std::memory_order_relaxed)) break;
    return render.Take();
}

}  // namespace engine::synth
