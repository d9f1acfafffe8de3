#pragma once
// The running app: frame-rate target, data folders, identity, URLs, quitting.
#include <functional>
#include <string>

namespace engine {

class Application {
public:
    static int targetFrameRate();
    static void setTargetFrameRate(int fps);
    static const std::string& persistentDataPath();
    static const std::string& temporaryCachePath();
    static const std::string& identifier();
    // Hands the URL to the platform's opener (set by the desktop layer; logged otherwise).
    static void OpenURL(const std::string& url);
    // OnApplicationQuit goes to every component; the frame loop then stops.
    static void Quit();
    static bool isQuitting();
};

}  // namespace engine
