/*
 * Static access to the running engine's settings and requests. Each call asks Engine::current()
 * again, so nothing is stored here and a change of engine takes effect at once.
 */
#include "engine/core/Application.h"

#include "engine/core/Engine.h"
#include "engine/io/LogEscape.h"

namespace engine {

int Application::targetFrameRate() { return Engine::current().targetFrameRate; }
void Application::setTargetFrameRate(int fps) { Engine::current().targetFrameRate = fps; }
const std::string& Application::persistentDataPath() { return Engine::current().options().persistentDataPath; }
const std::string& Application::temporaryCachePath() { return Engine::current().options().temporaryCachePath; }
const std::string& Application::identifier() { return Engine::current().options().identifier; }

void Application::OpenURL(const std::string& url) {
    Engine& e = Engine::current();
    // Recorded before the opener is tried, so the list holds the URL whether it was opened or only
    // logged.
    e.openedUrls.push_back(url);
    if (e.urlOpener)
        e.urlOpener(url);
    else
        Log::Info("OpenURL: " + EscapeForLog(url));
}

void Application::Quit() { Engine::current().Quit(); }
bool Application::isQuitting() { return Engine::current().quitRequested(); }

}  // namespace engine
