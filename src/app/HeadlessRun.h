#pragma once
// The game without a window: the scripted player plays the stages, the
// director reports each result, and the progress goes to a throw-away folder,
// never to the player's save. With online data switched on it starts, as the
// window does, with the loading scene and its downloads.
#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "app/Run.h"

namespace engine {
class Engine;
}

namespace Quellora::app {

class HeadlessRun : public Run {
public:
    explicit HeadlessRun(CommandLine options);
    ~HeadlessRun() override;

    bool SetUp() override;
    FrameStatus Frame() override;
    int FramesPerSecond() const override { return options_.fast ? 0 : 60; }
    int Finish() override;

    // The run's own data folder; empty before SetUp() and after Finish().
    const std::string& dataFolder() const { return dataFolder_; }
    // None before SetUp() and after Finish().
    engine::Engine* engine() { return engine_.get(); }

private:
    void startPlay();

    CommandLine options_;
    std::string dataFolder_;
    bool keepData_ = false;
    bool playStarted_ = false;
    std::unique_ptr<engine::Engine> engine_;
    long frames_ = 0;
};

}  // namespace Quellora::app
