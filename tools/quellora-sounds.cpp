// Designer tool: renders every sound of the game and each background track to
// WAV files and prints their levels, so a change can be heard and measured.
//   quellora-sounds OUT_DIR
// Loops are written twice over, so a listener hears the join.
#include <CLI/CLI.hpp>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "QuelloraVersion.h"
#include "content/Sounds.h"

namespace {

// Decibels relative to an amplitude of 1.0, so 0.5 gives about -6.0. Zero has no logarithm;
// silence prints as -999.0 instead.
double dB(double v) { return v > 0 ? 20.0 * std::log10(v) : -999.0; }

void write(const std::filesystem::path& file, const std::vector<float>& samples) {
    std::ofstream(file, std::ios::binary) << engine::synth::EncodeWav(samples, Quellora::content::kSoundRate);
}

void report(const std::string& name, const std::vector<float>& s, bool loop) {
    double mean = 0;
    for (float v : s) mean += v;
    // Dividing by 1 for an empty sound keeps the mean at 0 instead of 0/0.
    mean /= s.empty() ? 1.0 : static_cast<double>(s.size());
    // A twentieth of the sample rate is the number of samples in 50 ms.
    const float loud = engine::synth::WindowedRmsPeak(s, Quellora::content::kSoundRate / 20);
    // The larger magnitude of the two end samples: 0.02 and -0.05 give 0.05. A value far from zero
    // means an abrupt start or stop.
    const float edge = s.empty() ? 0 : std::max(std::abs(s.front()), std::abs(s.back()));
    // The jump from the last sample back to the first when a loop repeats: 0.30 and 0.25 give
    // 0.05.
    const float join = s.empty() ? 0 : std::abs(s.front() - s.back());
    std::printf("%-16s %6.2f s  peak %6.1f dB  rms %6.1f dB  loudest-50ms %6.1f dB  dc %+.5f  %s %.4f\n", name.c_str(),
                static_cast<double>(s.size()) / Quellora::content::kSoundRate, dB(engine::synth::Peak(s)),
                dB(engine::synth::Rms(s)), dB(loud), mean, loop ? "join step" : "end sample", loop ? join : edge);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Renders every sound of the game and each background track to WAV files and prints their levels."};
    app.name("quellora-sounds");
    app.set_version_flag("--version", std::string("quellora-sounds ") + Quellora::kVersion,
                         "print the version and exit");
    std::string out;
    // Through the parser, so --help is help rather than the name of a folder to write into.
    app.add_option("OUT_DIR", out, "folder for the WAV files (made when missing)")->required();
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and the version end here with 0; any mistake in the command line with 2.
        return app.exit(e) == 0 ? 0 : 2;
    }
    const std::filesystem::path dir = out;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "quellora-sounds: can't make %s (%s)\n", out.c_str(), ec.message().c_str());
        return 1;
    }
    using Clock = std::chrono::steady_clock;
    int failures = 0;
    for (const auto& d : Quellora::content::EffectDesigns()) {
        const auto samples = Quellora::content::RenderEffect(d);
        write(dir / (d.clip + ".wav"), samples);
        report(d.clip, samples, false);
    }
    for (const auto& t : Quellora::content::TuneDesigns()) {
        const auto song = Quellora::content::LoadTune(t);
        if (!song) {
            ++failures;
            continue;
        }
        const auto start = Clock::now();
        auto samples = Quellora::content::RenderTune(*song);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        report(t.clip, samples, true);
        std::printf("%-16s rendered in %.0f ms\n", "", ms);
        write(dir / (t.clip + ".wav"), samples);
        auto twice = samples;
        twice.insert(twice.end(), samples.begin(), samples.end());
        write(dir / (t.clip + "_twice.wav"), twice);
    }
    return failures ? 1 : 0;
}
