// Peak resident memory of the real game binary, headless, measured by the kernel
// (the child's ru_maxrss), so it counts the shared libraries the process maps:
//   headless_peak_mb   the full 30-stage scripted run (--headless --stages 30 --seed 12345 --fast)
//   first_frame_mb     the same start-up, stopped after its first frame (what the process costs before play)
// Each is the largest of the runs of one repetition; run with --benchmark_repetitions for a median.
// The kernel keeps, across exec, the high-water mark of the memory a child started with, so the
// child is forked (not spawned, which would lend it this program's whole memory) from a program
// that links nothing of the game; floor_mb is the same reading for /bin/true, the least a run can show.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const std::string kGame = QUELLORA_BINARY_DIR "/quellora";

// Peak resident set of one run in MB; negative when it did not run or did not end well.
double peakMb(const std::string& program, const std::vector<std::string>& args) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    rusage ru{};
    if (wait4(pid, &status, 0, &ru) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return static_cast<double>(ru.ru_maxrss) / 1024.0;
}

void measure(benchmark::State& state, const char* counter, const std::vector<std::string>& args) {
    double peak = 0;
    for (auto _ : state) {
        const double mb = peakMb(kGame, args);
        if (mb < 0) {
            state.SkipWithError(("the game did not run: " + kGame).c_str());
            return;
        }
        peak = std::max(peak, mb);
    }
    state.counters[counter] = peak;
    state.counters["floor_mb"] = peakMb("/bin/true", {});
}

void BM_HeadlessPeak(benchmark::State& state) {
    measure(state, "headless_peak_mb", {"--headless", "--stages", "30", "--seed", "12345", "--fast"});
}
BENCHMARK(BM_HeadlessPeak)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FirstFrame(benchmark::State& state) {
    measure(state, "first_frame_mb", {"--headless", "--frames", "1", "--seed", "12345", "--fast"});
}
BENCHMARK(BM_FirstFrame)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
