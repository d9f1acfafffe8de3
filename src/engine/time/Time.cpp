#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/io/LogEscape.h"

namespace engine {

namespace {
detail::TimeState& ts() { return Engine::current().time(); }
}  // namespace

float Time::deltaTime() { return ts().inFixedStep ? ts().fixedDeltaTime : ts().deltaTime; }
float Time::unscaledDeltaTime() { return ts().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return ts().fixedDeltaTime; }
void Time::setFixedDeltaTime(float v) {
    if (!std::isfinite(v)) {
        Log::Error("Time.fixedDeltaTime can't be " + std::to_string(v) + "; it stays " +
                   std::to_string(ts().fixedDeltaTime));
        return;
    }
    ts().fixedDeltaTime = std::max(v, 0.0001f);
}
float Time::time() { return static_cast<float>(ts().time); }
double Time::timeAsDouble() { return ts().time; }
float Time::unscaledTime() { return static_cast<float>(ts().unscaledTime); }
float Time::timeScale() { return ts().timeScale; }
void Time::setTimeScale(float v) {
    if (!std::isfinite(v)) {
        Log::Error("Time.timeScale can't be " + std::to_string(v) + "; it stays " + std::to_string(ts().timeScale));
        return;
    }
    ts().timeScale = std::max(v, 0.0f);
}
int Time::frameCount() { return ts().frameCount; }

int Application::targetFrameRate() { return Engine::current().targetFrameRate; }
void Application::setTargetFrameRate(int fps) { Engine::current().targetFrameRate = fps; }
const std::string& Application::persistentDataPath() { return Engine::current().options().persistentDataPath; }
const std::string& Application::temporaryCachePath() { return Engine::current().options().temporaryCachePath; }
const std::string& Application::identifier() { return Engine::current().options().identifier; }

void Application::OpenURL(const std::string& url) {
    Engine& e = Engine::current();
    e.openedUrls.push_back(url);
    if (e.urlOpener)
        e.urlOpener(url);
    else
        Log::Info("OpenURL: " + EscapeForLog(url));
}

void Application::Quit() { Engine::current().Quit(); }
bool Application::isQuitting() { return Engine::current().quitRequested(); }

}  // namespace engine
