#pragma once
// A recorded play: what it was played with (build, seed, tables, settings,
// profile) and every frame's time step and input, so it can be played again to
// the same result. Kept as a small text file.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace Quellora::content {

// A table the play read: its file ("" for the built-in one) and content hash.
struct ReplaySource {
    std::string file;
    std::string sha256;
};

struct ReplayHeader {
    std::string version;  // the build that recorded it
    // How the play was run: "window" (the loading scene, the menus), "headless"
    // (the scripted player through the stages) or "balance" (one stage, one skill).
    std::string mode;
    uint32_t seed = 0;
    std::string level = "human";  // the scripted player's skill, or "human"
    int stage = 0;                // balance: the stage played
    int stages = -1;              // headless: how many stages (-1: until stopped)
    int screenWidth = 540, screenHeight = 960;
    std::vector<ReplaySource> stageTables, virusTables;
    std::string testingConfig;      // the testing configuration in force (JSON)
    std::string testingConfigFile;  // where it came from ("": the built-in one)
    std::string settings;           // the settings that shape play (JSON; no keys or addresses)
    std::string save, prefs;        // the profile's files when it began ("": none)
    int64_t clock = 0;              // the wall clock when it began (seconds since 1970)
};

// One thing that happened before a frame's step, in the order it happened.
struct ReplayEvent {
    enum class Type {
        Input,    // handed to the input module (touches, mouse)
        Pointer,  // a press, move or release the UI saw first (canvas position)
        Key,      // a key the window turns into a game action ("back", "pause")
        Resize,   // the screen's new size
    };
    Type type = Type::Input;
    engine::InputEvent input;
    engine::TouchPhase phase = engine::TouchPhase::Began;
    engine::Vector2 canvas{};
    std::string key;
    int width = 0, height = 0;
};

struct ReplayFrame {
    std::vector<ReplayEvent> events;
    float dt = 0;
};

// How a play ended, and in which frame.
struct ReplayResult {
    int frame = 0;
    int stage = 0;
    bool won = false;
    int stars = 0;
    int score = 0;
    bool operator==(const ReplayResult&) const = default;
    std::string describe() const;  // "stage 3 won with 2 star(s), score 154"
};

struct Replay {
    ReplayHeader header;
    std::vector<ReplayFrame> frames;
    std::vector<ReplayResult> results;
};

// The file's text; ParseReplay reads it back exactly (floats round-trip).
std::string FormatReplay(const Replay& replay);
// False with `error` naming the line on a file that is not a replay or is cut short.
bool ParseReplay(const std::string& text, Replay& out, std::string& error);

// What stands between a replay and this build: another version, or tables
// whose content changed. Empty when it may play.
std::string ReplayRefusal(const ReplayHeader& header);

// The hash of a table's current content ("" file: the built-in `resource`).
ReplaySource DescribeTable(const std::string& file, const std::string& resource);

}  // namespace Quellora::content
