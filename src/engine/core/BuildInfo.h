#pragma once
// What build is running: reports and replays name it, and a replay from another
// build refuses to play.

namespace engine {

// "0.1+<commit>" from a git checkout ("-dirty" with uncommitted edits), else "0.1".
const char* BuildVersion();

}  // namespace engine
